/*
 * Tests the renumbering program at its two entry points: in process through IdmoverProgram's start
 * checks and its window, and as a separate executable run from IDMOVER_PATH with command-line
 * options. TestHome gives each test a program folder with a settings file and a database. Message
 * boxes are scripted, so a test queues answers before start and then reads back the texts that
 * were shown. Blockers are set up before the program starts: another instance, a shared
 * ProgramFolderLock on the folder, or a process started from the folder. Headless runs are judged
 * by exit status, standard output, standard error and whether numberRows changed.
 */
#include "dm.h"
#include "exclusiveuse.h"
#include "idmoverfixture.h"
#include "idmoverprogram.h"
#include "idmoverwindow.h"
#include "messagebox.h"
#include "programfolderlock.h"
#include "settings.h"
#include "singleinstance.h"
#include "testhome.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

using namespace IdmoverFixture;
using Edition = IdmoverSettings::Edition;

namespace {

// These strings are compared with the texts that MessageBox::shown() reports, so they must match
// the program's messages character for character.
const QString backupFirst = QStringLiteral("You need first backup database\n\rcontinue?");
const QString closeMain = QStringLiteral("Close the main software!");

// Gives local time in the form written to the DBbackup setting; 3600 gives a backup one hour old.
QString backupTimeAgo(qint64 seconds)
{
    return QDateTime::currentDateTime().addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The stand-in program under that name in the folder, running until it is killed.
std::unique_ptr<QProcess> runStandIn(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so each name can be started only once per folder. A failed
    // copy, permission change or start returns null, which the caller turns into a failed QVERIFY.
    if (!QFile::copy(QStringLiteral(STANDIN), path)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return nullptr;
    auto process = std::make_unique<QProcess>();
    process->start(path, {QStringLiteral("run")});
    if (!process->waitForStarted(5000))
        return nullptr;
    // Running from its file once it logged its start.
    for (int i = 0; i < 250 && !QFile::exists(QDir(folder).filePath(QStringLiteral("standin.log"))); ++i)
        QTest::qWait(20);
    // The loop above waits at most 250 polls of 20 ms, five seconds in all. The process is
    // returned whether or not the log appeared, which leaves any failure to the test's own checks.
    return process;
}

// Holds the result of one headless run. status stays -1 unless the process exited normally, so a
// crash or the kill after the timeout reads as -1.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run idmover(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(IDMOVER_PATH), arguments);
    // A run still going after 60 seconds is killed, which makes its exit a crash and its status
    // -1.
    if (!process.waitForFinished(60000))
        process.kill();
    // Output is read only after the process has ended, all of it at once, as UTF-8.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Builds options that cut numbers to two digits by the first rule, fill with 1 behind and number
// any repeats. Traced with employees 123, 12 and 5: 123 cuts to 12, which is taken, so it gets 13,
// the next above the highest two-digit number. 5 becomes 51 and 12 stays, hence the expected lines
// "13 <-- 123" and "51 <-- 5".
QStringList shortenToTwo(const QStringList &extra = {})
{
    return QStringList{QStringLiteral("--length"), QStringLiteral("2"), QStringLiteral("--rule"), QStringLiteral("first"),
                       QStringLiteral("--fill"),   QStringLiteral("1"), QStringLiteral("--pad"),  QStringLiteral("behind"),
                       QStringLiteral("--repeat"), QStringLiteral("number")}
        + extra;
}

} // namespace

class TestIdmoverProgram : public QObject
{
    Q_OBJECT

private:
    // Holds the runtime directory handed to the program, and through the inherited environment to
    // every child process.
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The single-instance lock of a real Idmover on this machine stays out of the tests.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // QStandardPaths expects the runtime directory to be open to its owner only, hence these
        // permissions.
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // init runs before every test function, so each test starts with scripted message boxes.
    void init() { MessageBox::setScripted(true); }

    void startSteps_data()
    {
        // There is one row per start outcome. settingsFile false leaves the settings file
        // unwritten. answer is the reply to the backup question and matters only where that
        // question is shown. shown lists every message box text in order, and window says whether
        // start succeeds.
        QTest::addColumn<bool>("settingsFile");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("blocker"); // another Idmover, a job, the main program
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("window");
        QTest::newRow("no settings file: told, ends") << false << "" << true << "" << QStringList{"Can not find ini file!"} << false;
        QTest::newRow("backup an hour ago: no question") << true << backupTimeAgo(3600) << true << "" << QStringList() << true;
        QTest::newRow("backup two days ago, OK") << true << backupTimeAgo(2 * 86400) << true << "" << QStringList{backupFirst} << true;
        QTest::newRow("never backed up, Cancel: ends") << true << "" << false << "" << QStringList{backupFirst} << false;
        // With a backup a minute old no question is asked, so closeMain is the only text, and each
        // kind of blocker ends start the same way.
        QTest::newRow("a second Idmover") << true << backupTimeAgo(60) << true << "idmover" << QStringList{closeMain} << false;
        QTest::newRow("a punchctl job on the folder") << true << backupTimeAgo(60) << true << "job" << QStringList{closeMain} << false;
        QTest::newRow("Punchbook runs from the folder") << true << backupTimeAgo(60) << true << "Punchbook" << QStringList{closeMain} << false;
        QTest::newRow("punchctl runs from the folder") << true << backupTimeAgo(60) << true << "punchctl" << QStringList{closeMain} << false;
    }
    void startSteps()
    {
        QFETCH(bool, settingsFile);
        QFETCH(QString, backup);
        QFETCH(bool, answer);
        QFETCH(QString, blocker);
        QFETCH(QStringList, shown);
        QFETCH(bool, window);
        TestHome home;
        if (settingsFile)
            home.writeSetting(QStringLiteral("DBbackup"), backup);
        std::unique_ptr<SingleInstance> otherIdmover;
        std::unique_ptr<ProgramFolderLock> job;
        std::unique_ptr<QProcess> program;
        // Blockers are created before the program, so start sees them. The job lock is taken
        // shared on the folder, the same mode the test later uses to probe the running program.
        if (blocker == QLatin1String("idmover"))
            otherIdmover = std::make_unique<SingleInstance>(ExclusiveUse::InstanceName);
        else if (blocker == QLatin1String("job"))
            job = std::make_unique<ProgramFolderLock>(home.path(), ProgramFolderLock::Mode::Shared);
        else if (!blocker.isEmpty())
            QVERIFY(program = runStandIn(home.path(), blocker));
        // The answer is queued before start and is used only if the backup question appears; rows
        // without that question leave it unused.
        MessageBox::setNextAnswers({answer});

        IdmoverProgram idmover;
        // start returns whether a window was made, so its result must agree with window() below.
        QCOMPARE(idmover.start(DateTimeValue::current()), window);
        QCOMPARE(MessageBox::shown(), shown);
        QCOMPARE(idmover.window() != nullptr, window);
        if (window) {
            QCOMPARE(idmover.window()->windowTitle(), QStringLiteral("Zodu Update ID On Device"));
            // The length spinner opens at 6, which spinnersFollowTheLength shows is its maximum.
            QCOMPARE(idmover.window()->findChild<QSpinBox *>(QStringLiteral("edt1"))->value(), 6);
            // While it runs, no job can start on the folder.
            QCOMPARE(ProgramFolderLock(home.path(), ProgramFolderLock::Mode::Shared).state(), ProgramFolderLock::State::Busy);
        }
        // The copied program is killed and waited for here, before home goes out of scope, so it
        // is no longer running from the folder when the folder goes away.
        if (program) {
            program->kill();
            program->waitForFinished(2000);
        }
    }

    void saveNeedsAWholeNumberToFill_data()
    {
        // rule picks the radio button, fill is typed into the fill box, and runs says whether
        // btn1Click carries out the renumbering.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<bool>("runs");
        QTest::newRow("1") << "rb1" << "1" << true;
        // Only the first character is used: 90 fills with 9, which is checked against
        // parameters().fill below.
        QTest::newRow("a longer whole number: its first digit") << "rb2" << "90" << true;
        QTest::newRow("a letter") << "rb1" << "x" << false;
        QTest::newRow("empty") << "rb3" << "" << false;
        // This is refused like x, because its first character, the minus, is not a digit.
        QTest::newRow("a sign first") << "rb1" << "-1" << false;
    }
    void saveNeedsAWholeNumberToFill()
    {
        QFETCH(QString, rule);
        QFETCH(QString, fill);
        QFETCH(bool, runs);
        TestHome home;
        home.writeSetting(QStringLiteral("DBbackup"), backupTimeAgo(60));
        QVERIFY(home.createDatabase());
        IdmoverProgram idmover;
        QVERIFY(idmover.start(DateTimeValue::current()));
        TfrmIdmover *window = idmover.window();
        window->findChild<QRadioButton *>(rule)->setChecked(true);
        window->chosenFill()->setText(fill);
        window->btn1Click();
        QCOMPARE(MessageBox::shown(), QStringList{runs ? QStringLiteral("Done") : QStringLiteral("Entered Information incomplete!")});
        // The result panel spnl8 is shown only after a run has taken place.
        QCOMPARE(window->findChild<QGroupBox *>(QStringLiteral("spnl8"))->isVisible(), runs);
        if (runs)
            QCOMPARE(window->parameters().fill, fill.at(0));
    }

    void spinnersFollowTheLength()
    {
        TestHome home;
        home.writeSetting(QStringLiteral("DBbackup"), backupTimeAgo(60));
        IdmoverProgram idmover;
        QVERIFY(idmover.start(DateTimeValue::current()));
        TfrmIdmover *window = idmover.window();
        auto *length = window->findChild<QSpinBox *>(QStringLiteral("edt1"));
        auto *start = window->findChild<QSpinBox *>(QStringLiteral("edt6"));
        auto *interception = window->findChild<QSpinBox *>(QStringLiteral("edt8"));
        QCOMPARE(length->minimum(), 1);
        QCOMPARE(length->maximum(), 6);
        // Lowering the length to 3 lowers the start spinner's maximum to 3, and QSpinBox clamps
        // the value 5 down to it.
        start->setValue(5);
        length->setValue(3);
        QCOMPARE(start->maximum(), 3);
        QCOMPARE(start->value(), 3);
        start->setValue(1);
        // With length 3 and start 1, the interception spinner allows at most 2.
        QCOMPARE(interception->maximum(), 2);
        // The third rule fills on the side its interception length gives, whatever its list says.
        window->findChild<QRadioButton *>(QStringLiteral("rb3"))->setChecked(true);
        window->findChild<QComboBox *>(QStringLiteral("cbb3"))->setCurrentIndex(1);
        interception->setValue(0);
        QCOMPARE(window->parameters().pad, PadSide::Front);
        interception->setValue(1);
        QCOMPARE(window->parameters().pad, PadSide::Behind);
        // Checking rb3 selects the From rule.
        QCOMPARE(window->parameters().rule, CutRule::From);
    }

    void windowRunsListsAndCloses()
    {
        TestHome home;
        home.writeSetting(QStringLiteral("DBbackup"), backupTimeAgo(60));
        QVERIFY(home.createDatabase());
        {
            // The braces close the fixture's connection before the program opens the database.
            const DatabaseFile db(home.databasePath());
            // Eleven employees: 1 to 9 take every one-digit number, so at length 1 the cuts of 23
            // and 456 (2 and 4) are both taken and no free number remains. Both numbers end up in
            // mmo1, the higher one first.
            for (const qint64 n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 23, 456})
                QVERIFY(db.exec(employeeEverywhere(Edition::Lite, n)));
        }
        IdmoverProgram idmover;
        QSignalSpy finished(&idmover, &IdmoverProgram::finished);
        QVERIFY(idmover.start(DateTimeValue::current()));
        TfrmIdmover *window = idmover.window();
        window->findChild<QSpinBox *>(QStringLiteral("edt1"))->setValue(1);
        window->btn1Click();
        QCOMPARE(MessageBox::shown(), QStringList{"Done"});
        QCOMPARE(window->findChild<QPlainTextEdit *>(QStringLiteral("mmo1"))->toPlainText(), QStringLiteral("456\n23"));
        // After the run the progress bar is back at 0, and the status label keeps the last status
        // text.
        QCOMPARE(window->findChild<QProgressBar *>(QStringLiteral("sg1"))->value(), 0);
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lbl39"))->text(), QStringLiteral("Open query"));

        auto *panel = window->findChild<QGroupBox *>(QStringLiteral("spnl8"));
        QVERIFY(panel->isVisible());
        // The first btn2Click only hides the result panel; a second click, with the panel hidden,
        // emits finished once.
        window->btn2Click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(finished.size(), 0);
        window->btn2Click();
        QCOMPARE(finished.size(), 1);
    }

    void headless_data()
    {
        // Each row seeds employees 123, 12 and 5. status is the exit code, and err only has to
        // appear somewhere in standard error. Across the rows, 0 is success, 1 a refusal (backup
        // or a job on the folder), 2 an option error and 3 a run that left numbers in the Error
        // List.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<bool>("jobRunning");
        QTest::addColumn<bool>("negative"); // an employee numbered -4 besides 123, 12 and 5
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("changed");
        // One minute old passes the backup check, and three days old fails it.
        const QString recent = backupTimeAgo(60);
        const QString old = backupTimeAgo(3 * 86400);
        QTest::newRow("renumbers and prints each change") << shortenToTwo() << recent << false << false << 0 << "13 <-- 123\n51 <-- 5\n" << "Done" << true;
        QTest::newRow("old backup: refused") << shortenToTwo() << old << false << false << 1 << "" << "backup" << false;
        QTest::newRow("never backed up: refused") << shortenToTwo() << "" << false << false << 1 << "" << "backup" << false;
        QTest::newRow("old backup, --no-backup-check") << shortenToTwo({QStringLiteral("--no-backup-check")}) << old << false << false << 0
                                                       << "13 <-- 123\n51 <-- 5\n" << "Done" << true;
        QTest::newRow("a punchctl job runs: refused") << shortenToTwo() << recent << true << false << 1 << "" << "Close the main software!" << false;
        // With rule last, 123 cuts to 12 (one digit too many takes the first), finds 12 taken and,
        // since repeats are kept, does not move. 5 becomes 51, and -4 cannot be cut, so it is
        // printed after Error List. changed is true because 5 moved.
        QTest::newRow("a number left over: Error List, status 3")
            << QStringList{"--length", "2", "--rule", "last", "--fill", "1", "--pad", "behind", "--repeat", "keep"} << recent << false << true << 3
            << "51 <-- 5\nError List\n-4\n" << "Done" << true;
        // Each option error stops the run with status 2 before anything in the database changes.
        QTest::newRow("length beyond 6") << QStringList{"--length", "7", "--rule", "first", "--fill", "1", "--pad", "front", "--repeat", "keep"}
                                         << recent << false << false << 2 << "" << "length" << false;
        QTest::newRow("first digit beyond the length") << QStringList{"--length", "2", "--rule", "from:3", "--fill", "1", "--pad", "front", "--repeat", "keep"}
                                                       << recent << false << false << 2 << "" << "first digit" << false;
        QTest::newRow("fill not a digit") << QStringList{"--length", "2", "--rule", "first", "--fill", "x", "--pad", "front", "--repeat", "keep"}
                                          << recent << false << false << 2 << "" << "fill" << false;
        QTest::newRow("an option missing") << QStringList{"--length", "2"} << recent << false << false << 2 << "" << "--rule is needed" << false;
    }
    void headless()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, backup);
        QFETCH(bool, jobRunning);
        QFETCH(bool, negative);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(bool, changed);
        TestHome home;
        home.writeSetting(QStringLiteral("DBbackup"), backup);
        QVERIFY(home.createDatabase());
        const DatabaseFile db(home.databasePath());
        for (const qint64 n : {123, 12, 5})
            QVERIFY(db.exec(employeeEverywhere(Edition::Lite, n)));
        if (negative)
            QVERIFY(db.exec(employeeEverywhere(Edition::Lite, -4)));
        // This is taken before the lock and the run, so the comparison sees only what the child
        // process wrote.
        const QStringList before = db.numberRows(Edition::Lite);
        std::unique_ptr<ProgramFolderLock> job;
        // The lock is held until the test ends, so it covers the whole child run.
        if (jobRunning)
            job = std::make_unique<ProgramFolderLock>(home.path(), ProgramFolderLock::Mode::Shared);

        const Run run = idmover(arguments);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, out);
        // Only part of standard error is required to match, and the full text is printed if it
        // does not.
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QCOMPARE(db.numberRows(Edition::Lite) != before, changed);
    }

    void writeZezThenRenumberTheStandardLayout()
    {
        TestHome home;
        home.writeSetting(QStringLiteral("DBbackup"), backupTimeAgo(60));
        // The standard layout is built by hand in a new file, because createDatabase builds the
        // other layout.
        const QString path = home.path() + QStringLiteral("Att2008.db");
        const DatabaseFile db(path);
        QVERIFY(db.exec(standardLayout()));
        for (const qint64 n : {123, 12, 5})
            QVERIFY(db.exec(employeeEverywhere(Edition::Standard, n)));
        const QStringList before = db.numberRows(Edition::Standard);

        // --write-zez takes a connection string and writes the settings file that is read for the
        // standard layout; status 0 means the file was written.
        const Run written = idmover({QStringLiteral("--write-zez"), QStringLiteral("Provider=SQLite;Data Source=") + path});
        QCOMPARE(written.status, 0);
        QVERIFY(!home.readFile(QStringLiteral("Zez.ini")).contains("Att2008"));
        // Zez.ini wins over VOX_Lite.ini; its backup time is unknown, hence the check is skipped.
        const Run run = idmover(shortenToTwo({QStringLiteral("--no-backup-check")}));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("13 <-- 123\n51 <-- 5\n"));
        // Every row of all eight standard tables must carry the moves (13 for 123, 51 for 5) and
        // be otherwise unchanged.
        QCOMPARE(db.numberRows(Edition::Standard), moved(before, {{13, 123}, {51, 5}}));
    }
};

QTEST_MAIN(TestIdmoverProgram)
#include "tst_program.moc"
