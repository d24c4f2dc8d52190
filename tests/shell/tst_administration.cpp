/*
 * Runs the settings, backup/restore and About dialogs against a fresh home folder and database
 * made for each test. Message-box answers are scripted, and each test checks what the dialogs show
 * and what they leave behind in the SYSCONTROL settings, the database and the backup folder. init
 * turns on scripted message boxes before it builds TestHome and TDM, connects, then loads the
 * language and date format; cleanup releases the two in reverse order. Each data-driven slot pairs
 * a _data table with a body that fetches every column by name, so the column order in the table
 * and the QFETCH calls must agree.
 */
#include "aboutdialog.h"
#include "brdatabasedialog.h"
#include "databasebackup.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "settingdialog.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Returns the whole file, or an empty array when the file cannot be opened, so a missing file
// compares as empty instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Receives the addresses the About dialog asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in order of arrival; the About test compares it with the labels it
    // clicked.
    QList<QUrl> opened;

public slots:
    // QDesktopServices::setUrlHandler calls this slot by name in place of opening a browser, so
    // the name must stay "open".
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Each slot runs between init and cleanup, so every test starts from its own home folder, database
// and scripted message boxes.
class TestAdministration : public QObject
{
    Q_OBJECT

private:
    // Owns the program folder for one test; reset last in cleanup.
    std::unique_ptr<TestHome> m_home;
    // Data module connected in init; the restore test checks isOpen on it and reconnects it after
    // a restore.
    std::unique_ptr<TDM> m_dm;

    // The SYSCONTROL keys the settings dialog writes, as "key=value" (absent keys left out).
    static QStringList settingKeys()
    {
        QStringList keys;
        for (const char *key : {"Language", "DateFormat", "SalarType", "WeekStart"}) {
            // The "-" default marks a missing key, so absent keys are dropped instead of listed
            // with an empty value.
            const QString value = G_IniReadString(G_SysControl, QString::fromLatin1(key), QStringLiteral("-"));
            if (value != QLatin1String("-"))
                keys << QString::fromLatin1(key) + QLatin1Char('=') + value;
        }
        return keys;
    }

private slots:
    void init()
    {
        // Scripted before anything is built so no box waits for a user: answers come from
        // setNextAnswers and the texts are read back through MessageBox::shown.
        MessageBox::setScripted(true);
        m_home = std::make_unique<TestHome>();
        m_dm = std::make_unique<TDM>();
        // A failed database setup stops this test before its body runs.
        QVERIFY(m_home->createAndConnect());
        G_LoadLanguage();
        G_ApplyDateFormat();
    }
    void cleanup()
    {
        // The data module goes before the home folder it was connected into.
        m_dm.reset();
        m_home.reset();
    }

    void settingsSave_data()
    {
        QTest::addColumn<int>("salaryType");        // chosen on the dialog; 0 is the stored one
        QTest::addColumn<bool>("defaultShiftRule"); // Scheduled1 has a default rule
        QTest::addColumn<bool>("refuseUpdate");     // the database refuses the employee update
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("classid"); // of every employee afterwards
        // With the salary type unchanged only the restart question appears; a changed type adds
        // the scheduled-information warning, and a refused update adds a third box that carries
        // the database error.
        QTest::newRow("salary type unchanged: four keys, no salary question")
            << 0 << true << false << QList<bool>{true} << 1 << true << "4";
        QTest::newRow("cancel on the restart question") << 0 << true << false << QList<bool>{false} << 1 << false << "4";
        QTest::newRow("cancel on the salary question") << 1 << true << false << QList<bool>{true, false} << 2 << false << "4";
        QTest::newRow("new salary type gives its default rule") << 1 << true << false << QList<bool>{true, true} << 2 << true << "2";
        QTest::newRow("no default rule gives rule 0") << 1 << false << false << QList<bool>{true, true} << 2 << true << "0";
        QTest::newRow("refused update writes nothing") << 1 << true << true << QList<bool>{true, true} << 3 << false << "4";
    }
    void settingsSave()
    {
        QFETCH(int, salaryType);
        QFETCH(bool, defaultShiftRule);
        QFETCH(bool, refuseUpdate);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(bool, saved);
        QFETCH(QString, classid);
        // Two shift classes; only Night can carry DefaultRules 1, and the rows expect that flag to
        // decide the employees' classid after a salary change.
        execSql(QStringLiteral("insert into Scheduled1 (ClassName, DefaultRules) values ('Day', 0)"));
        execSql(QStringLiteral("insert into Scheduled1 (ClassName, DefaultRules) values ('Night', %1)").arg(defaultShiftRule ? 1 : 0));
        // Both employees start on classid 4, the value every unsaved row expects to find
        // afterwards.
        execSql(QStringLiteral("insert into userinfo (usercode, name, classid) values (1, 'Ann', 4), (2, 'Bo', 4)"));
        // The trigger aborts any update of userinfo with a known message, which the test then
        // looks for in the last box.
        if (refuseUpdate)
            execSql(QStringLiteral("create trigger refuse before update on userinfo begin select raise(abort, 'refused by a test'); end"));
        // Globals set here so the lists open on English and Hourly, whatever the ini holds.
        G_LanguageList = {QStringLiteral("English"), QStringLiteral("Deutsch")};
        G_Language = QStringLiteral("English");
        G_SalaryType = 0;
        // Taken before the dialog opens, so rows that do not save can be checked for leaving these
        // keys as they were.
        const QStringList before = settingKeys();

        TfrmSetting dialog;
        dialog.show();
        QCOMPARE(dialog.list(1)->currentText(), QStringLiteral("English"));
        QCOMPARE(dialog.list(2)->currentText(), QStringLiteral("Hourly"));
        QCOMPARE(dialog.list(3)->currentText(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(dialog.list(4)->currentText(), QStringLiteral("Sun"));
        QCOMPARE(dialog.notice()->text(), G_Msg(6));
        // Every list moves to its second entry except the salary list, so a salaryType of 0 keeps
        // the stored type and skips the salary question.
        dialog.list(1)->setCurrentIndex(1);
        dialog.list(2)->setCurrentIndex(salaryType);
        dialog.list(3)->setCurrentIndex(1);
        dialog.list(4)->setCurrentIndex(1);
        // Answers are queued in the order the boxes are expected to appear.
        MessageBox::setNextAnswers(answers);
        dialog.saveButton()->click();

        const QStringList shown = MessageBox::shown();
        QCOMPARE(shown.size(), questions);
        QCOMPARE(shown.first(), QStringLiteral("The setting must be restart,Are you sure change"));
        if (questions > 1)
            QCOMPARE(shown.at(1), QStringLiteral("Scheduled information will be cleared!"));
        if (refuseUpdate)
            QVERIFY2(shown.last().contains(QStringLiteral("refused by a test")), qPrintable(shown.last()));
        // Accepted exactly in the rows marked saved; cancelled and refused rows are not.
        QCOMPARE(dialog.result() == QDialog::Accepted, saved);
        // Language is stored as its text, while the other three keys are stored as list indexes,
        // here 1 for the second entry.
        const QStringList written{"Language=Deutsch", "DateFormat=1", QStringLiteral("SalarType=%1").arg(salaryType), "WeekStart=1"};
        // Rows that did not save must leave the four keys unchanged, so a refused update writes
        // nothing to the ini either.
        QCOMPARE(settingKeys(), saved ? written : before);
        // select distinct returns one row only when every employee shares the same classid.
        QCOMPARE(queryRows(QStringLiteral("select distinct classid from userinfo")), QStringList{classid});
    }

    // Enter on a list asks to save, as "Save" does; Escape closes without a question.
    void settingsKeyboard()
    {
        TfrmSetting dialog;
        dialog.show();
        // Key clicks need an exposed window, so the test waits for it before sending keys.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.list(4)->setFocus();
        // Answering no keeps the dialog open, so Escape can be tried next.
        MessageBox::setNextAnswers({false});
        QTest::keyClick(dialog.list(4), Qt::Key_Return);
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("The setting must be restart,Are you sure change")});
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.list(4), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Still one box, so Escape asked nothing.
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    void settingsShowStoredChoices_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("shown"); // the four lists' texts, cbb1 to cbb4
        QTest::addColumn<QString>("written");   // DateFormat after saving unchanged
        // Stored indexes pick entries directly: SalarType 1 is Monthly, DateFormat 1 the slash
        // format, and WeekStart 3 Wednesday, counting from Sunday at 0.
        QTest::newRow("exact language, stored indexes") << "Deutsch" << QByteArray("SalarType=1\nDateFormat=1\nWeekStart=3\n")
                                                         << QStringList{"Deutsch", "Monthly", "yyyy/MM/dd", "Wed"} << "1";
        // Language matching is case-sensitive, so "deutsch" leaves the first list blank and saving
        // writes that blank back.
        QTest::newRow("language in other case is not chosen") << "deutsch" << QByteArray()
                                                               << QStringList{"", "Hourly", "yyyy-MM-dd", "Sun"} << "0";
        // DateFormat 7 is past the end of the list: nothing is selected, yet saving writes 7 back
        // unchanged.
        QTest::newRow("index out of range chooses nothing and is kept")
            << "English" << QByteArray("DateFormat=7\n") << QStringList{"English", "Hourly", "", "Sun"} << "7";
    }
    void settingsShowStoredChoices()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, shown);
        QFETCH(QString, written);
        // The ini holds only a SYSCONTROL section plus the row's lines; the language globals set
        // next override what G_LoadSettings read.
        m_home->writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n" + ini);
        G_LoadSettings();
        G_LanguageList = {QStringLiteral("English"), QStringLiteral("Deutsch")};
        G_Language = language;
        TfrmSetting dialog;
        dialog.show();
        QStringList texts;
        for (int n = 1; n <= 4; ++n)
            texts << dialog.list(n)->currentText();
        QCOMPARE(texts, shown);
        // Saved without touching any list, so the written keys show what the dialog keeps from its
        // stored values.
        dialog.saveButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(G_IniReadString(G_SysControl, QStringLiteral("DateFormat"), QString()), written);
        QCOMPARE(G_IniReadString(G_SysControl, QStringLiteral("Language"), QString()), shown.first());
    }

    void twoBackupsKeepOneFileWithTheSecond()
    {
        m_home->writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDateFormat=1\n");
        G_LoadSettings();
        G_ApplyDateFormat();
        TfrmBRdatabase dialog;
        // The clock lambda captures now by reference, so reassigning now moves the dialog's clock
        // before the second backup.
        QDateTime now(QDate(2026, 3, 2), QTime(8, 15, 0));
        dialog.setClock([&now] { return now; });
        dialog.show();
        // No backup has been recorded in this home yet, so the label starts blank.
        QCOMPARE(dialog.timeLabel()->text(), QString());
        dialog.backupButton()->click();
        execSql(QStringLiteral("insert into userinfo (usercode, name) values (9, 'Second')"));
        now = QDateTime(QDate(2026, 3, 3), QTime(17, 4, 5));
        dialog.backupButton()->click();

        const QString file = m_home->path() + QStringLiteral("DBbackup/VOX_Lite.db");
        // After two backups the memo holds one header and one path, so it does not pile up across
        // backups.
        QCOMPARE(dialog.memo()->toPlainText(), QStringLiteral("Backup Database\n") + file);
        QCOMPARE(dialog.gauge()->value(), 100);
        // The time is written in the slash format that DateFormat=1 in the ini selects.
        QCOMPARE(dialog.timeLabel()->text(), QStringLiteral("2026/03/03 17:04:05"));
        QCOMPARE(G_ReadSettingText(SettingKey::DBbackup), QStringLiteral("2026/03/03 17:04:05"));
        QCOMPARE(QDir(m_home->path() + QStringLiteral("DBbackup")).entryList(QDir::Files), QStringList{"VOX_Lite.db"});
        // A separately named connection opens the copy, leaving the test's own connection alone.
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        copy.setDatabaseName(file);
        QVERIFY(copy.open());
        QSqlQuery q(copy);
        QVERIFY(q.exec(QStringLiteral("select name from userinfo")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Second"));
        // The query and the handle are released before removeDatabase, since Qt warns when a
        // connection is removed while still in use.
        q = QSqlQuery();
        copy = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));

        // The label shows the setting as it was written, whatever the date format is now.
        G_WriteSetting(SettingKey::DateFormat, 0);
        G_LoadSettings();
        G_ApplyDateFormat();
        // A fresh dialog reads the stored text back as written instead of reformatting it with the
        // current date format.
        TfrmBRdatabase later;
        later.show();
        QCOMPARE(later.timeLabel()->text(), QStringLiteral("2026/03/03 17:04:05"));
    }

    void failedBackupShowsWhy()
    {
        // A stored time in another format, which must survive a failed backup unchanged.
        G_WriteSetting(SettingKey::DBbackup, QStringLiteral("2026-01-01 10:00:00"));
        // A plain file named DBbackup blocks the backup folder from being made.
        m_home->writeFile(QStringLiteral("DBbackup"), "a file where the folder belongs");
        TfrmBRdatabase dialog;
        dialog.show();
        dialog.backupButton()->click();
        const QStringList memo = dialog.memo()->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(memo.size(), 2);
        QCOMPARE(memo.first(), QStringLiteral("Backup Database"));
        QVERIFY2(memo.last().contains(QStringLiteral("cannot be made")), qPrintable(memo.last()));
        // On failure the gauge stays at 0, and neither the label nor the stored time changes.
        QCOMPARE(dialog.gauge()->value(), 0);
        QCOMPARE(dialog.timeLabel()->text(), QStringLiteral("2026-01-01 10:00:00"));
        QCOMPARE(G_ReadSettingText(SettingKey::DBbackup), QStringLiteral("2026-01-01 10:00:00"));
    }

    void restore_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("message");
        // A missing file is reported and still ends in a restart, while an unreadable file is
        // refused and the program keeps its live database.
        QTest::newRow("sound backup") << "sound" << true << true << true << QString();
        QTest::newRow("cancelled") << "sound" << false << false << false << QString();
        QTest::newRow("no backup file: said, then the restart") << "none" << true << true << false << "There is no backup file";
        QTest::newRow("garbage refused, program runs on") << "garbage" << true << false << false << "is not a readable database";
    }
    void restore()
    {
        QFETCH(QString, backup);
        QFETCH(bool, confirmed);
        QFETCH(bool, restart);
        QFETCH(bool, restored);
        QFETCH(QString, message);
        // One check-in row is backed up and then deleted, so only a real restore brings it back.
        execSql(QStringLiteral("insert into Checkinout (Userid, CheckTime, Sensorid) values (5, '2026-03-02 08:00:00', 1)"));
        TfrmBRdatabase dialog;
        dialog.show();
        dialog.backupButton()->click();
        const QString file = m_home->path() + QStringLiteral("DBbackup/VOX_Lite.db");
        if (backup == QLatin1String("none"))
            QVERIFY(QFile::remove(file));
        else if (backup == QLatin1String("garbage"))
            m_home->writeFile(QStringLiteral("DBbackup/VOX_Lite.db"), QByteArray(10000, 'g'));
        execSql(QStringLiteral("delete from Checkinout"));
        // Bytes of the live database, compared after a cancelled or failed restore to show it was
        // left as it was.
        const QByteArray live = fileBytes(m_home->databasePath());

        MessageBox::setNextAnswers({confirmed});
        dialog.restoreButton()->click();
        QCOMPARE(MessageBox::shown().first(), QStringLiteral("Do you want to continue?"));
        QCOMPARE(dialog.result() == QDialog::Accepted, restart);
        // A restore closes the data module, so isOpen is false only in the restored row.
        QCOMPARE(m_dm->isOpen(), !restored);
        if (!message.isEmpty()) {
            QCOMPARE(MessageBox::shown().size(), 2);
            QVERIFY2(MessageBox::shown().last().contains(message), qPrintable(MessageBox::shown().last()));
            QVERIFY(dialog.memo()->toPlainText().startsWith(QStringLiteral("Restore Database\n")));
        }
        if (restored) {
            QCOMPARE(dialog.memo()->toPlainText(), QStringLiteral("Restore Database\n") + file);
            QCOMPARE(dialog.gauge()->value(), 100);
            // The test reconnects before it reads the restored row.
            QVERIFY(m_dm->connectTo(G_DBConnection));
            QCOMPARE(queryRows(QStringLiteral("select Userid, CheckTime from Checkinout")), QStringList{"5|2026-03-02 08:00:00"});
        } else {
            QVERIFY(fileBytes(m_home->databasePath()) == live);
        }
    }

    void about_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("addresses"); // shown ones; empty entries are hidden
        // Without UpdateClient.ini the dialog shows V1.1.0 and hides all three address labels.
        QTest::newRow("no UpdateClient.ini") << QByteArray() << "V1.1.0" << QStringList{"", "", ""};
        // Only WebSite and WebFaq are given, so the middle label stays hidden.
        QTest::newRow("configured") << QByteArray("[CurrentVer]\nVersion=V1.2.0\n[Server]\nWebSite=https://punchbook.test/\n"
                                                  "WebFaq=https://punchbook.test/faq\n")
                                    << "V1.2.0" << QStringList{"https://punchbook.test/", "", "https://punchbook.test/faq"};
    }
    void about()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, version);
        QFETCH(QStringList, addresses);
        if (!ini.isEmpty())
            m_home->writeFile(QStringLiteral("UpdateClient.ini"), ini);
        UrlCatcher catcher;
        // Sends https opens to the catcher, so clicking a label opens no browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        TfrmAbout dialog;
        dialog.show();
        QCOMPARE(dialog.versionLabel()->text(), version);
        QList<QUrl> expected;
        for (int i = 0; i < 3; ++i) {
            QLabel *label = dialog.addressLabel(i);
            // isVisible is meaningful because the dialog was shown: a label is visible exactly
            // when its address is non-empty.
            QCOMPARE(label->isVisible(), !addresses.at(i).isEmpty());
            QCOMPARE(label->text(), addresses.at(i));
            if (label->isVisible()) {
                QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
                QTest::mouseClick(label, Qt::LeftButton);
                expected << QUrl(addresses.at(i));
            }
        }
        // The handler is removed before the catcher is destroyed at the end of the slot.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, expected);
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widgets need; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAdministration)
#include "tst_administration.moc"
