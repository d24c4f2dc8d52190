/*
 * Runs the punchctl binary end to end on a fresh TestHome folder in each test: database creation
 * and layout upgrades, operator passwords, terminal registration, downloads and search against a
 * TerminalSimulator on loopback, reports, flash-drive exchange, backup and restore, and refusals
 * under locks. Most tests set up their state through punchctl itself or by writing to the database
 * file directly. Each then runs one command through punchctl() and checks its exit status, both
 * output streams and the database, settings or files afterwards.
 */
#include "dm.h"
#include "fixtures.h"
#include "passwordhash.h"
#include "programfolderlock.h"
#include "settings.h"
#include "simserver.h"
#include "sqlhelpers.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run
{
    // Stays -1 for a run that did not end in a normal exit.
    int status = -1;
    QString out;
    QString err;
};

// Runs punchctl with `input` on its standard input; as `asNobody` under the unprivileged
// user, so file permissions hold even when the tests run as root.
Run punchctl(const QString &home, const QStringList &arguments, bool asNobody = false, const QByteArray &input = QByteArray())
{
    QProcess process;
    // Only root can change identity; for any other user the file permissions already apply, so the
    // child runs unchanged.
    if (asNobody && ::geteuid() == 0) {
        // The modifier runs in the child after the fork and before exec. The groups and group id
        // are dropped while the child is still root, since after setuid they could no longer be
        // changed. A failure exits with 126 instead of running as root.
        process.setChildProcessModifier([] {
            const gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(126);
        });
    }
    process.start(QStringLiteral(PUNCHCTL_PATH), QStringList{QStringLiteral("--home"), home} + arguments);
    // Closing the write channel gives the command end of file, so a command that reads standard
    // input never waits; empty input means end of file at once.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Returns the whole contents, or an empty array when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands the folder and everything in it to the unprivileged user (when we are root).
bool giveToNobody(const QString &folder)
{
    if (::geteuid() != 0)
        return true;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The folder itself is included. chown runs before the && so every entry is tried even after a
    // failure, and any failure makes the result false.
    bool ok = ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
    while (entries.hasNext())
        ok = ::chown(QFile::encodeName(entries.next()).constData(), 65534, 65534) == 0 && ok;
    return ok;
}

} // namespace

class TestPunchctl : public QObject
{
    Q_OBJECT

private slots:
    // The first init-db prints the Admin operator and a generated password. A second init-db must
    // refuse with "already exists", and the tables are then checked by name regardless of case.
    void initDbOnceWithAGeneratedPassword()
    {
        TestHome home;
        const Run first = punchctl(home.path(), {QStringLiteral("init-db")});
        QCOMPARE(first.status, 0);
        QVERIFY(first.out.contains(QStringLiteral("Operator: Admin")));
        QVERIFY(first.out.contains(QStringLiteral("Password: ")));
        const Run again = punchctl(home.path(), {QStringLiteral("init-db")});
        QVERIFY(again.status != 0);
        QVERIFY(again.err.contains(QStringLiteral("already exists")));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        const QStringList tables = dm.con1().tables();
        for (const char *table : {"userinfo", "Dept", "FingerClient", "equser", "userfinger", "Checkinout", "UserLeave", "Holiday",
                                  "Scheduled0", "Scheduled1", "LoginAdmin"})
            QVERIFY2(tables.contains(QString::fromLatin1(table), Qt::CaseInsensitive), table);
    }

    // The printed way to replace a lost password works when pasted into a shell, whatever
    // the folder is called.
    void lostPasswordCommandCanBePasted()
    {
        TestHome home;
        // An apostrophe, a dollar sign and an ampersand all need quoting in sh. The line after the
        // one ending "a lost one is replaced with" is run with a new password on its standard
        // input, and that password must then verify against Admin's stored hash.
        const QString folder = home.path() + QStringLiteral("it's $HOME & co");
        QVERIFY(QDir().mkpath(folder));
        const Run made = punchctl(folder, {QStringLiteral("init-db")});
        QCOMPARE(made.status, 0);
        const QStringList lines = made.out.split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral(".*a lost one is replaced with")));
        QVERIFY2(at >= 0 && at + 1 < lines.size(), qPrintable(made.out));
        QProcess shell;
        // Surrounding blanks are trimmed before the line reaches sh.
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), lines.at(at + 1).trimmed()});
        shell.write("Pasted-1\n");
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(60000));
        QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
        // This uses a separately named connection; the handle is cleared before removeDatabase, as
        // Qt keeps a connection in use while a QSqlDatabase refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pasted"));
        db.setDatabaseName(folder + QStringLiteral("/VOX_Lite.db"));
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select PWD from LoginAdmin where Username='Admin'")) && q.next());
            QVERIFY(verifyPassword(QStringLiteral("Pasted-1"), q.value(0).toString()));
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("pasted"));
    }

    // A lost operator password is replaced from standard input, never from the command line.
    void operatorPassword_data()
    {
        // Each row holds the arguments after "operator password", the standard input, whether a
        // second operator Clerk exists, the expected status, and the password Admin logs in with
        // afterwards.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("secondOperator");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("works"); // the password Admin logs in with afterwards
        // Blanks around the password and the newline are not part of it.
        QTest::newRow("the only operator, blanks around") << QStringList() << QByteArray("  n3w-Passw0rd \n") << false << 0 << "n3w-Passw0rd";
        // Names match regardless of case.
        QTest::newRow("named in another case") << QStringList{"--name", "aDMIN"} << QByteArray("Other1\n") << false << 0 << "Other1";
        // An unknown name fails with status 1.
        QTest::newRow("unknown name") << QStringList{"--name", "Nobody"} << QByteArray("Other1\n") << false << 1 << "secret";
        // Empty standard input fails and the old password stays.
        QTest::newRow("nothing on standard input") << QStringList() << QByteArray() << false << 1 << "secret";
        // With two operators a name is required: status 2.
        QTest::newRow("two operators, none named") << QStringList() << QByteArray("Other1\n") << true << 2 << "secret";
        QTest::newRow("two operators, one named") << QStringList{"--name", "Admin"} << QByteArray("Other1\n") << true << 0 << "Other1";
    }
    void operatorPassword()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(bool, secondOperator);
        QFETCH(int, status);
        QFETCH(QString, works);
        TestHome home;
        // Admin starts with "secret", so "secret" still verifying afterwards shows that a refusal
        // changed nothing.
        QVERIFY(home.createDatabase(QStringLiteral("Admin"), QStringLiteral("secret")));
        if (secondOperator)
            QVERIFY(execOnFile(home.databasePath(), QStringLiteral("insert into LoginAdmin (Username,PWD) values ('Clerk','x')")));
        const Run run = punchctl(home.path(), QStringList{QStringLiteral("operator"), QStringLiteral("password")} + arguments, false, input);
        QVERIFY2(run.status == status, qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("Other1")) && !run.err.contains(QStringLiteral("Other1"))); // never echoed
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("select PWD from LoginAdmin where Username='Admin'")) && q.next());
        QVERIFY(verifyPassword(works, q.value(0).toString()));
    }

    void layoutUpgradedOnStart_data()
    {
        // Each row holds an SQL statement run on the layout-zero file first, the arguments, the
        // expected status, and text that must appear in standard output followed by standard
        // error, with %1 replaced by the database path.
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // stdout then stderr
        QTest::newRow("upgrade-db says what it did")
            << QString() << QStringList{"upgrade-db"} << 0
            << "Step 1: the punch key covers the whole record, so two different records of one second are both kept\n"
               "The database %1 was upgraded from layout 0 to layout 1. "
               "A copy of the file as it was before the upgrade is kept at %1.before-1.\n";
        QTest::newRow("any command upgrades first") << QString() << QStringList{"device", "list"} << 0 << "was upgraded from layout 0 to layout 1";
        // user_version 5 marks a layout newer than 1: it is refused with status 1 and no copy is
        // made.
        QTest::newRow("newer layout refused") << "PRAGMA user_version = 5" << QStringList{"upgrade-db"} << 1
                                              << "has layout 5, which is newer than this program knows (layout 1)";
    }
    void layoutUpgradedOnStart()
    {
        QFETCH(QString, prepare);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        TestHome home;
        // The database file comes from LAYOUT_ZERO_DATABASE, at layout 0.
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        if (!prepare.isEmpty())
            QVERIFY(execOnFile(home.databasePath(), prepare));
        const Run run = punchctl(home.path(), arguments);
        QCOMPARE(run.status, status);
        QVERIFY2((run.out + run.err).contains(said.arg(home.databasePath())), qPrintable(run.out + run.err));
        // The .before-1 copy exists exactly when the run succeeded, and then a second upgrade-db
        // finds nothing to do.
        QCOMPARE(QFile::exists(home.databasePath() + QStringLiteral(".before-1")), status == 0);
        if (status == 0)
            QVERIFY(punchctl(home.path(), {"upgrade-db"}).out.endsWith(QStringLiteral("has layout 1; nothing to upgrade.\n")));
    }

    void deviceAddRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Exactly one of --usb and --ip is required.
        QTest::newRow("no link") << QStringList{"--number", "1", "--name", "A"} << "either --usb or --ip";
        QTest::newRow("both links") << QStringList{"--number", "1", "--name", "A", "--usb", "--ip", "127.0.0.1"} << "either --usb or --ip";
        // 300 is out of range for an IPv4 part.
        QTest::newRow("bad address") << QStringList{"--number", "1", "--name", "A", "--ip", "300.1.1.1"} << "IPv4";
        QTest::newRow("bad port") << QStringList{"--number", "1", "--name", "A", "--ip", "127.0.0.1", "--port", "0"} << "--port";
        QTest::newRow("no name") << QStringList{"--number", "1", "--usb"} << "--name";
        // Terminal 5 "Gate" is added before each case, so both its number and the differently
        // cased "gate" count as repeats.
        QTest::newRow("repeated number") << QStringList{"--number", "5", "--name", "B", "--usb"} << "Repeated Terminal No or Terminal Name!";
        QTest::newRow("repeated name") << QStringList{"--number", "6", "--name", "gate", "--usb"} << "Repeated Terminal No or Terminal Name!";
    }
    void deviceAddRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestHome home;
        QVERIFY(home.createDatabase());
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "5", "--name", "Gate", "--usb"}).status, 0);
        const Run run = punchctl(home.path(), QStringList{"device", "add"} + arguments);
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // After any refusal the list still holds terminal 5 alone, with fields separated by tabs.
        QCOMPARE(punchctl(home.path(), {"device", "list"}).out, QStringLiteral("5\tGate\tUSB\n"));
    }

    void downloadTwiceWithoutDuplicates_data()
    {
        // doublePressEvery is passed to generatePunches. With 10, the 60 records give 54 distinct
        // pairs of employee and second, so six records repeat a pair and all 60 must still be
        // stored.
        QTest::addColumn<int>("doublePressEvery");
        QTest::addColumn<int>("distinctSeconds");
        QTest::newRow("one record a second") << 0 << 60;
        QTest::newRow("every tenth a double press") << 10 << 54;
    }
    void downloadTwiceWithoutDuplicates()
    {
        QFETCH(int, doublePressEvery);
        QFETCH(int, distinctSeconds);
        TestHome home;
        QVERIFY(home.createDatabase());
        TerminalState state;
        state.deviceNumber = 4;
        state.generatePunches(60, doublePressEvery);
        TerminalSimulator terminal(state);
        SimServerThread server(terminal);
        const quint16 port = server.startServing();
        QVERIFY(port);
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "4", "--name", "Gate", "--ip", "127.0.0.1", "--port",
                                        QString::number(port)}).status,
                 0);
        // The first download stores all 60 records with none already there.
        const Run first = punchctl(home.path(), {"download"});
        QCOMPARE(first.status, 0);
        QCOMPARE(first.out, QStringLiteral("Gate:Success (60 stored, 0 already there)\n"));
        // --all reads every record again; the earlier 60 count as already there and nothing is
        // stored twice.
        const Run again = punchctl(home.path(), {"download", "--all", "--device", "4"});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("Gate:Success (0 stored, 60 already there)\n"));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        // Userid and CheckTime joined as text count the distinct pairs; a min(Sensorid) of 4 shows
        // that no row carries a terminal number below the simulator's.
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct Userid || CheckTime), min(Sensorid) from Checkinout")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 60);
        QCOMPARE(q.value(1).toInt(), distinctSeconds);
        QCOMPARE(q.value(2).toInt(), 4);
    }

    void reportFailsWhenTheEmployeesCannotBeRead()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            // Renaming the table makes reading employees fail; the error must name userinfo and no
            // table file may be written.
            QVERIFY(QSqlQuery(dm.con1()).exec(QStringLiteral("alter table userinfo rename to staff")));
        }
        const QTemporaryDir out;
        const Run run = punchctl(home.path(), {"report", "--from", "2026-03-01", "--to", "2026-03-07", "--tables", out.path()});
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(QStringLiteral("userinfo")), qPrintable(run.err));
        QVERIFY(!QFile::exists(out.path() + QStringLiteral("/MemUser.csv")));
    }

    void reportTablesAndLayouts()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            // Shift Std has OverTimeHourse 8 and pay rates 1 and 1.5; Eve, paid 10, punches at
            // 08:00 and 17:30 on Monday 2026-03-02. The expected 9.5 hours split into 8 and 1.5
            // overtime, and 8×10×1 + 1.5×10×1.5 = 80 + 22.5 = 102.5.
            for (const char *sql : {"insert into Scheduled0 (ClassName,WeekDay,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                                    "values ('Std',65,8,1,1.5,0,1)",
                                    "insert into userinfo (usercode,name,classid,pay) values (5,'Eve',1,10)",
                                    "insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-03-02 08:00:00',1)",
                                    "insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-03-02 17:30:00',1)"})
                QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        }
        QTemporaryDir out;
        // One day of tables goes to the folder; MemUClass.csv must hold exactly this heading and
        // one row, with CRLF line ends.
        const Run tables = punchctl(home.path(), {"report", "--from", "2026-03-02", "--to", "2026-03-02", "--tables", out.path()});
        QCOMPARE(tables.status, 0);
        QFile detail(out.filePath(QStringLiteral("MemUClass.csv")));
        QVERIFY(detail.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(detail.readAll()),
                 QStringLiteral("UserCode,WeekINC,UDate,WeekDay,InTime,OutTime,InAddType,OutAddType,InAddDeail,OutAddDeail,Hours,WorkHours,OverHours,BreakHours,PayAmount\r\n"
                                "5,1,2026-03-02,Mon,08:00,17:30,,,,,9.5,8,1.5,0,102.5\r\n"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("MemUser.csv"))));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("MemTemp.csv"))));

        const QString csv = out.filePath(QStringLiteral("weekly.csv"));
        // The weekly layout written as CSV must hold a total row with the same hours and pay.
        QCOMPARE(punchctl(home.path(), {"report", "--from", "2026-03-01", "--to", "2026-03-07", "--layout", "weekly", "--format", "csv", "--out", csv}).status, 0);
        QFile weekly(csv);
        QVERIFY(weekly.open(QIODevice::ReadOnly));
        QVERIFY(weekly.readAll().contains("Total Time,,,9.5,8,0,8,1.5,102.5"));
        // The general layout with --format csv is refused, and the error mentions shifts.
        const Run wrongKind = punchctl(home.path(), {"report", "--from", "2026-03-01", "--to", "2026-03-07", "--layout", "general", "--format", "csv", "--out", csv});
        QVERIFY(wrongKind.status != 0);
        QVERIFY(wrongKind.err.contains(QStringLiteral("shift")));
        // Month 13 is no date, so the run fails.
        QVERIFY(punchctl(home.path(), {"report", "--from", "2026-13-01", "--to", "2026-03-07", "--tables", out.path()}).status != 0);
    }

    void reportRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("From after To") << QStringList{"--from", "2026-03-08", "--to", "2026-03-01"} << "--from (2026-03-08) is after --to (2026-03-01)";
        // 2020-01-01 to 2025-01-02 is one day more than five years.
        QTest::newRow("more than five years") << QStringList{"--from", "2020-01-01", "--to", "2025-01-02"} << "longer than 5 years";
        QTest::newRow("no employee matched") << QStringList{"--from", "2026-03-01", "--to", "2026-03-07", "--employee", "Nobody"}
                                             << "no employee matched";
    }
    void reportRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestHome home;
        QVERIFY(home.createDatabase());
        QTemporaryDir out;
        const Run run = punchctl(home.path(), QStringList{"report"} + arguments + QStringList{"--tables", out.path()});
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refused report writes no table file.
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("MemUser.csv"))));
    }

    void jobsWaitForARenumbering()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            // While this exclusive lock is held any command must refuse with status 1; once the
            // lock object is gone at the end of the block, the same command succeeds.
            const ProgramFolderLock renumbering(home.path(), ProgramFolderLock::Mode::Exclusive);
            QCOMPARE(renumbering.state(), ProgramFolderLock::State::Held);
            const Run refused = punchctl(home.path(), {"device", "list"});
            QCOMPARE(refused.status, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("Idmover is renumbering")), qPrintable(refused.err));
        }
        QCOMPARE(punchctl(home.path(), {"device", "list"}).status, 0);
    }

    void searchOverLoopback()
    {
        TestHome home;
        TerminalState state;
        state.deviceNumber = 12;
        TerminalSimulator terminal(state);
        SimServerThread server(terminal);
        const quint16 port = server.startServing(0, true);
        QVERIFY(port);
        home.writeSetting(QStringLiteral("SearchPort"), QString::number(server.udpPort()));
        home.writeSetting(QStringLiteral("SearchLocalPort"), QStringLiteral("0"));
        const Run run = punchctl(home.path(), {"search", "--broadcast", "127.0.0.1", "--seconds", "1"});
        QCOMPARE(run.status, 0);
        // The port it announces is the one it serves, so the terminal can be added as found.
        QCOMPARE(run.out, QStringLiteral("12\t00-1A-2B-3C-4D-5E\tSIM-F7\tSIM00001\t127.0.0.1\t%1\tClient  Mode\tV2.4.1\n").arg(port));
        QCOMPARE(G_ReadSettingText(SettingKey::SearchBroadcast), QStringLiteral("255.255.255.255")); // the setting is untouched
        // A broadcast that is no address fails the run.
        QVERIFY(punchctl(home.path(), {"search", "--broadcast", "nowhere"}).status != 0);
    }

    void flashDriveRoundTrip()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode,name,cardnum) values (8,'Gus','77')")));
        }
        QTemporaryDir drive;
        // Exporting Gus (employee 8, card 77) expects the employee part to succeed and the
        // fingerprint part to fail, with status 0.
        const Run exported = punchctl(home.path(), {"udisk", "export", "--root", drive.path()});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.out, QStringLiteral("Employee Success\nFPrinter Fail\n"));
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            QVERIFY(q.exec(QStringLiteral("delete from userinfo")));
        }
        const Run imported = punchctl(home.path(), {"udisk", "import", "--root", drive.path()});
        QCOMPARE(imported.status, 0);
        // The import names the file it read under the drive root; afterwards Gus is back with his
        // card, and a root that does not exist fails.
        QCOMPARE(imported.out, QStringLiteral("Employee:") + drive.path() + QStringLiteral("/MORLA-C/YG\n"));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("select name,cardnum from userinfo where usercode=8")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Gus"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("77"));
        QVERIFY(punchctl(home.path(), {"udisk", "import", "--root", drive.path() + QStringLiteral("/missing")}).status != 0);
    }

    // A backup from cron, the database damaged, a restore: every punch is back.
    void backupAndRestoreAfterDamage()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        QVERIFY(execOnFile(home.databasePath(), QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-03-02 08:00:00',1)")));
        home.writeSetting(QStringLiteral("DateFormat"), QStringLiteral("1"));
        // Backup writes DBbackup/VOX_Lite.db in the folder and stores the time in the DBbackup
        // setting; the test expects that time as yyyy/MM/dd hh:mm:ss and at the end of the output.
        const Run backup = punchctl(home.path(), {"backup"});
        QCOMPARE(backup.status, 0);
        // home.path() ends with a separator, so the backup lies in its DBbackup folder.
        const QString file = home.path() + QStringLiteral("DBbackup/VOX_Lite.db");
        QVERIFY2(backup.out.startsWith(QStringLiteral("Backed up %1 to %2 at ").arg(home.databasePath(), file)), qPrintable(backup.out));
        const QString time = G_ReadSettingText(SettingKey::DBbackup);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(time).hasMatch(), qPrintable(time));
        QVERIFY(backup.out.endsWith(time + QLatin1Char('\n')));

        QFile live(home.databasePath());
        QVERIFY(live.open(QIODevice::ReadWrite));
        live.seek(0);
        // Zeroing the first 4096 bytes destroys the SQLite file header, so any command must then
        // fail.
        live.write(QByteArray(4096, '\0'));
        // Closing writes the zeros out before punchctl opens the file.
        live.close();
        QVERIFY(punchctl(home.path(), {"device", "list"}).status != 0);
        const Run restore = punchctl(home.path(), {"restore"});
        QCOMPARE(restore.status, 0);
        QCOMPARE(restore.out, QStringLiteral("Restored %1 from %2\n").arg(home.databasePath(), file));
        // Restore reports its progress on standard error and brings back the single punch.
        QVERIFY(restore.err.contains(QStringLiteral("restoring 100%")));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QCOMPARE(queryRows(QStringLiteral("select Userid, CheckTime from Checkinout")), QStringList{"5|2026-03-02 08:00:00"});
    }

    // With --out the copy goes only to the named file: no DBbackup folder is made and no time is
    // recorded. That copy restores with --from, and a destination in a missing folder fails with
    // status 1.
    void backupElsewhereLeavesTheLastBackupAlone()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        QTemporaryDir drive;
        const QString copy = drive.filePath(QStringLiteral("punchbook.db"));
        QCOMPARE(punchctl(home.path(), {"backup", "--out", copy}).status, 0);
        QVERIFY(QFile::exists(copy));
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("DBbackup")));
        QCOMPARE(G_ReadSettingText(SettingKey::DBbackup), QString());
        const Run restore = punchctl(home.path(), {"restore", "--from", copy});
        QCOMPARE(restore.status, 0);
        const Run missing = punchctl(home.path(), {"backup", "--out", drive.filePath(QStringLiteral("unplugged/punchbook.db"))});
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("was not written")), qPrintable(missing.err));
    }

    void backupIntoReadOnlyFolderKeepsTheOldOne()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        QCOMPARE(punchctl(home.path(), {"backup"}).status, 0);
        const QString folder = home.path() + QStringLiteral("DBbackup");
        const QByteArray previous = fileBytes(folder + QStringLiteral("/VOX_Lite.db"));
        const QString time = G_ReadSettingText(SettingKey::DBbackup);
        // The backup runs as the unprivileged user, since root ignores the read-only mode; the
        // folder is made read and execute only for its owner.
        QVERIFY(giveToNobody(home.path()));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const Run run = punchctl(home.path(), {"backup"}, true);
        // Write permission comes back right after the run, before any check can end the test, so
        // the folder can still be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("was not written")) && run.err.contains(QStringLiteral("Permission denied")), qPrintable(run.err));
        // The old backup stays byte for byte, no other file is left in the folder, and the
        // recorded time is unchanged.
        QVERIFY(fileBytes(folder + QStringLiteral("/VOX_Lite.db")) == previous);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"VOX_Lite.db"});
        QCOMPARE(G_ReadSettingText(SettingKey::DBbackup), time);
    }

    void restoreRefusedWhilePunchbookRuns()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        QCOMPARE(punchctl(home.path(), {"backup"}).status, 0);
        const QString standIn = home.path() + QStringLiteral("Punchbook");
        // A copy of the STANDIN executable is placed in the folder under the name the error names
        // and left running; restore must refuse, naming its process id, and leave the database
        // bytes as they were.
        QVERIFY(QFile::copy(QStringLiteral(STANDIN), standIn));
        QVERIFY(QFile::setPermissions(standIn, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QProcess running;
        running.start(standIn, {QStringLiteral("run")});
        QVERIFY(running.waitForStarted());
        // The process id is captured before the kill, so it can be found in the refusal.
        const qint64 pid = running.processId();
        const QByteArray live = fileBytes(home.databasePath());
        const Run run = punchctl(home.path(), {"restore"});
        // The process is killed before the checks, so a failing check does not leave it running.
        running.kill();
        running.waitForFinished();
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Punchbook is running on this program folder (process %1)").arg(pid)), qPrintable(run.err));
        QVERIFY(fileBytes(home.databasePath()) == live);
    }

    void failedTerminalMakesTheRunFail()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        home.writeSetting(QStringLiteral("DevConnectTimeout"), QStringLiteral("500"));
        // Port 1 on loopback refuses the connection under DevConnectTimeout 500; the failed
        // terminal makes the whole download fail.
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "1", "--name", "Nobody", "--ip", "127.0.0.1", "--port", "1"}).status, 0);
        const Run run = punchctl(home.path(), {"download"});
        QVERIFY(run.status != 0);
        QCOMPARE(run.out, QStringLiteral("Nobody:Fail (Not connected: the terminal refused the connection)\n"));
    }

    // The password can come on standard input, so that it never shows in the process list.
    void initDbReadsThePasswordFromStandardInput()
    {
        TestHome home;
        QVERIFY(punchctl(home.path(), {"--help"}).out.contains(QStringLiteral("standard input")));
        // "--admin-password -" reads the password from standard input; the space inside it is kept
        // and the password is never printed.
        const Run run = punchctl(home.path(), {"init-db", "--admin", "Boss", "--admin-password", "-"}, false, "s3cret word\n");
        QCOMPARE(run.status, 0);
        QVERIFY(!run.out.contains(QStringLiteral("s3cret")));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("select PWD from LoginAdmin where Username='Boss'")) && q.next());
        QVERIFY(verifyPassword(QStringLiteral("s3cret word"), q.value(0).toString()));
        dm.close();
        TestHome empty;
        QVERIFY(punchctl(empty.path(), {"init-db", "--admin-password", "-"}).status != 0); // nothing on standard input
    }

    // The flash-drive exchange fails with a non-zero status and names the file whenever a
    // file was not read whole or not written whole; odd entries of the drive are named.
    void flashDriveFailuresFailTheRun_data()
    {
        // Each row holds what goes wrong, the udisk action, the expected status and text on
        // standard error; the empty text accepts anything, with the output checked below.
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // on standard error
        QTest::newRow("a refused punch") << "refused" << "import" << 1 << "could not import ";
        QTest::newRow("a link on the drive") << "link" << "import" << 0 << "skipped, not a plain file on the drive:";
        QTest::newRow("the drive's folder is a file") << "folderfile" << "export" << 1 << "";
    }
    void flashDriveFailuresFailTheRun()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QString, said);
        TestHome home;
        QVERIFY(home.createDatabase());
        QVERIFY(execOnFile(home.databasePath(), QStringLiteral("insert into userinfo (usercode,name) values (8,'Gus')")));
        QTemporaryDir drive;
        const QString folder = drive.path() + QStringLiteral("/MORLA-C");
        QDir().mkpath(folder);
        QFile punches(folder + QStringLiteral("/5BAK.KQ"));
        QVERIFY(punches.open(QIODevice::WriteOnly));
        punches.write(QByteArray("\x00\x00\x01" "\x00\x00\x00\x00\x06" "\x00\x00\x00\x3C" "\x00\x00" "\x00\x00\x00", 17));
        punches.close();
        if (trouble == QLatin1String("refused"))
            QVERIFY(execOnFile(home.databasePath(), QStringLiteral("create trigger no6 before insert on Checkinout when new.Userid = 6 "
                                                                   "begin select raise(abort, 'not this one'); end")));
        if (trouble == QLatin1String("link"))
            QVERIFY(QFile::link(home.databasePath(), folder + QStringLiteral("/7BAK.KQ")));
        if (trouble == QLatin1String("folderfile")) {
            // A plain file stands where the folder should be, so export cannot write into it and
            // must fail naming it.
            QVERIFY(QDir(folder).removeRecursively());
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const Run run = punchctl(home.path(), {"udisk", action, "--root", drive.path()});
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        if (trouble == QLatin1String("refused")) {
            QVERIFY(run.err.contains(folder + QStringLiteral("/5BAK.KQ")) && run.err.contains(QStringLiteral("not this one")));
            QVERIFY(run.err.contains(QStringLiteral("0 file(s) imported, 1 failed")));
        }
        if (trouble == QLatin1String("folderfile"))
            QVERIFY2(run.out.startsWith(QStringLiteral("Employee Fail (") + folder), qPrintable(run.out));
    }

    // A file that is no database fails every command with the reason.
    void fileThatIsNoDatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("report") << QStringList{"report", "--from", "2026-03-01", "--to", "2026-03-07", "--tables", "/nonexistent"};
        QTest::newRow("udisk import") << QStringList{"udisk", "import", "--root", "/"};
        QTest::newRow("device list") << QStringList{"device", "list"};
    }
    void fileThatIsNoDatabase()
    {
        QFETCH(QStringList, arguments);
        TestHome home;
        // An empty VOX_Lite.db must fail every command with status 1 and stay empty rather than
        // become a new database.
        home.writeFile(QStringLiteral("VOX_Lite.db"), QByteArray());
        const Run run = punchctl(home.path(), arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("is empty: it is no database")), qPrintable(run.err));
        QCOMPARE(QFileInfo(home.databasePath()).size(), 0);
    }

    // Under another program's lock, "device add" gives the database's reason, not "Repeated".
    void deviceAddUnderALockSaysWhy()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        const QString name = QStringLiteral("holding");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(home.databasePath());
            QVERIFY(db.open());
            // BEGIN IMMEDIATE takes the write lock on another connection, so device add cannot
            // write. The transaction is rolled back and the handle goes out of scope before
            // removeDatabase.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")));
            const Run run = punchctl(home.path(), {"device", "add", "--number", "3", "--name", "Gate", "--usb"});
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.contains(QStringLiteral("locked")) && !run.err.contains(QStringLiteral("Repeated")), qPrintable(run.err));
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // What a terminal sends is printed without control characters, which could steer the
    // operator's terminal; a download that lost its way says why and fails.
    void terminalTextsAndFaults()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        home.writeSetting(QStringLiteral("DevReadTimeout"), QStringLiteral("300"));
        TerminalState state;
        state.deviceNumber = 4;
        // ESC and BEL inside the machine type must be printed as '?'.
        state.machineType = QStringLiteral("SIM\x1b]0;owned\x07" "F7");
        state.generatePunches(60);
        TerminalSimulator terminal(state);
        SimServerThread server(terminal);
        const quint16 port = server.startServing();
        QVERIFY(port);
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "4", "--name", "Gate", "--ip", "127.0.0.1", "--port", QString::number(port)}).status, 0);
        const Run info = punchctl(home.path(), {"device", "info", "--device", "4"});
        QCOMPARE(info.status, 0);
        QVERIFY2(info.out.contains(QStringLiteral("MachineType:  SIM?]0;owned?F7\n")), qPrintable(info.out));
        SimFaults faults;
        // With this fault set, the download must fail after 25 records and name the mismatched
        // reply.
        faults.staleCommand = 0x40;
        terminal.setFaults(faults);
        const Run download = punchctl(home.path(), {"download"});
        QCOMPARE(download.status, 1);
        QCOMPARE(download.out, QStringLiteral("Gate:Fail (25 stored, 0 already there; a reply that does not fit the request)\n"));
        int stillNew = 0;
        for (const SimPunch &p : terminal.state().punches)
            stillNew += p.isNew ? 1 : 0;
        // All 60 punches still count as new on the terminal, so a failed download leaves every new
        // flag set.
        QCOMPARE(stillNew, 60);
    }
};

QTEST_GUILESS_MAIN(TestPunchctl)
#include "tst_punchctl.moc"
