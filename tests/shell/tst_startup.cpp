/*
 * Drives the whole program start through ProgramStart::run, whose callback's return value is taken
 * as the login dialog's answer, and checks which start-up paths end early and which open the main
 * window. Each test builds its own home, data module and ini file, because run reads its settings
 * and database from that home. Cases cover login skipping through DisPassword and Restart, failed
 * connections, the exclusive folder lock held while renumbering, database layout upgrades, the
 * footer's new-version label, the device hints saved on close, and putting a waiting updater file
 * in place.
 */
#include "dm.h"
#include "fixtures.h"
#include "globallists.h"
#include "language.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "programfolderlock.h"
#include "programstart.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"
#include "updaterlink.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Scripted message boxes are set per test so every start-up message is recorded instead of
        // blocking.
        MessageBox::setScripted(true);
    }

    void loginAskedUnlessSkipped_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("loginAnswer");
        QTest::addColumn<bool>("loginAsked");
        QTest::addColumn<bool>("runs");
        QTest::newRow("login accepted") << QByteArray() << true << true << true;
        QTest::newRow("login cancelled ends the program") << QByteArray() << false << true << false;
        // Only DisPassword=1 skips the login, since 2 still asks and a refusal ends the program;
        // Restart=1 skips it without asking.
        QTest::newRow("DisPassword skips the login") << QByteArray("DisPassword=1\n") << false << false << true;
        QTest::newRow("Restart skips the login once") << QByteArray("Restart=1\n") << false << false << true;
        QTest::newRow("DisPassword 2 does not skip") << QByteArray("DisPassword=2\n") << false << true << false;
    }
    void loginAskedUnlessSkipped()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, loginAnswer);
        QFETCH(bool, loginAsked);
        QFETCH(bool, runs);
        TestHome home;
        TDM dm;
        QVERIFY(home.createDatabase());
        // The row's ini lines are appended under the [SYSCONTROL] header.
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n" + ini);
        int asked = 0;
        auto main = ProgramStart::run([&](TfrmLogin &) {
            ++asked;
            return loginAnswer;
        });
        QCOMPARE(asked, loginAsked ? 1 : 0);
        QCOMPARE(main != nullptr, runs);
        // In every row the expected value works out to 0: the only Restart row also runs, so the
        // Restart flag is cleared once it has been used.
        QCOMPARE(G_ReadSettingInteger(SettingKey::Restart), ini.startsWith("Restart") && !runs ? 1 : 0);
        if (!runs)
            return;
        QVERIFY(main->isVisible());
        QCOMPARE(main->windowTitle(), QStringLiteral("Vantrella Rudu"));
        // The executable path is recorded only on a start that gets past the connection; the
        // failure test expects it still empty.
        QCOMPARE(G_ReadSettingText(SettingKey::ExeName), QCoreApplication::applicationFilePath());
        QCOMPARE(main->currentSection()->objectName(), QStringLiteral("frmHome"));
        QVERIFY(main->sectionButton(0)->isChecked());
        QCOMPARE(main->findChild<QToolButton *>(QStringLiteral("btn1"))->text(), QStringLiteral("0"));
    }

    void failedConnectionEndsBeforeLogin_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no database file") << QByteArray();
        // A connection string naming a provider the program does not handle fails the same way a
        // missing file does.
        QTest::newRow("unknown provider") << QByteArray("DBConnection=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb\n");
    }
    void failedConnectionEndsBeforeLogin()
    {
        QFETCH(QByteArray, ini);
        TestHome home;
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n" + ini);
        TDM dm;
        bool asked = false;
        // The assignment returns true, so the login would also be accepted if it were reached; the
        // test needs it never to be reached.
        auto main = ProgramStart::run([&](TfrmLogin &) { return asked = true; });
        QVERIFY(!main);
        QVERIFY(!asked);
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Database connect error")});
        QCOMPARE(G_ReadSettingText(SettingKey::ExeName), QString());
    }

    // The employee-number tool holds the program folder alone while it renumbers.
    void renumberingFolderEndsBeforeLogin()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createDatabase());
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n");
        bool asked = false;
        {
            // The exclusive lock lasts to the end of this block, covering the first start only.
            ProgramFolderLock renumbering(home.path(), ProgramFolderLock::Mode::Exclusive);
            QCOMPARE(renumbering.state(), ProgramFolderLock::State::Held);
            auto main = ProgramStart::run([&](TfrmLogin &) { return asked = true; });
            QVERIFY(!main);
            QVERIFY(!asked);
            QCOMPARE(MessageBox::shown().size(), 1);
            QVERIFY(MessageBox::shown().first().startsWith(QStringLiteral("Idmover is renumbering")));
        }
        // Once it has ended the program starts, and holds the folder against a new run.
        auto main = ProgramStart::run([&](TfrmLogin &) { return asked = true; });
        QVERIFY(main);
        ProgramFolderLock renumbering(home.path(), ProgramFolderLock::Mode::Exclusive);
        // Busy shows the running program now holds the folder, so a second exclusive lock cannot
        // be taken.
        QCOMPARE(renumbering.state(), ProgramFolderLock::State::Busy);
    }

    void layoutCheckedAtStart_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("message");
        // A layout 0 database is upgraded to layout 1 with a copy kept under the .before-1 suffix;
        // a user_version above the supported layout is refused and no copy is made.
        QTest::newRow("layout 0 upgraded") << QString() << true << "was upgraded from layout 0 to layout 1";
        QTest::newRow("newer layout refused") << "PRAGMA user_version = 99" << false << "Database connect error\n\nThe database ";
    }
    void layoutCheckedAtStart()
    {
        QFETCH(QString, prepare);
        QFETCH(bool, runs);
        QFETCH(QString, message);
        TestHome home;
        TDM dm;
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        if (!prepare.isEmpty())
            QVERIFY(execOnFile(home.databasePath(), prepare));
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDisPassword=1\n");
        auto main = ProgramStart::run([](TfrmLogin &) { return false; });
        QCOMPARE(main != nullptr, runs);
        QCOMPARE(MessageBox::shown().size(), 1);
        const QString shown = MessageBox::shown().first();
        // On failure the whole message is printed, since only parts of it are compared.
        QVERIFY2(shown.contains(message), qPrintable(shown));
        if (runs) {
            QVERIFY(shown.contains(home.databasePath() + QStringLiteral(".before-1")));
            QSqlQuery q(dm.con1());
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        } else {
            QVERIFY(shown.contains(QStringLiteral("newer")));
            QVERIFY(!QFile::exists(home.databasePath() + QStringLiteral(".before-1")));
        }
    }

    void newVersionInFooter()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createDatabase());
        // The NewVersion value from the ini is shown in one of the main window's labels.
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDisPassword=1\nNewVersion=V1.2.0\n");
        auto main = ProgramStart::run([](TfrmLogin &) { return false; });
        QVERIFY(main);
        QStringList footer;
        for (QLabel *label : main->findChildren<QLabel *>())
            footer << label->text();
        QVERIFY(footer.contains(QStringLiteral("Detected a new version V1.2.0")));
    }

    void closingSavesTerminalFacts()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        QSqlQuery q(dm.con1());
        // One terminal row gives one entry in G_DeviceList once the program has started.
        QVERIFY(q.exec(QStringLiteral("insert into FingerClient (ClientNumber,ClientName,LinkMode) values (3,'Gate',0)")));
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDisPassword=1\n");
        auto main = ProgramStart::run([](TfrmLogin &) { return false; });
        QVERIFY(main);
        QCOMPARE(G_DeviceList.size(), size_t(1));
        // The serial is changed after start, so the hint file can only get it from the in-memory
        // list written on close.
        G_DeviceList.front()->sn.text = QStringLiteral("XYZ123");
        main->close();
        const QByteArray hints = home.readFile(QStringLiteral("DevHint.bak"));
        QVERIFY2(hints.contains("[1]") && hints.contains("SN=XYZ123"), hints.constData());
    }

    void replaceUpdater_data()
    {
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QByteArray>("updater");
        // The flag ends at 0 in every row; Update is overwritten by UpTmp/update only when the
        // flag is 1 and that file exists.
        QTest::newRow("flag clear does nothing") << true << 0 << QByteArray("old");
        QTest::newRow("new updater put in place") << true << 1 << QByteArray("new");
        QTest::newRow("nothing waiting only clears the flag") << false << 1 << QByteArray("old");
    }
    void replaceUpdater()
    {
        QFETCH(bool, waiting);
        QFETCH(int, flag);
        QFETCH(QByteArray, updater);
        TestHome home;
        home.writeFile(QStringLiteral("Update"), "old");
        if (waiting)
            home.writeFile(QStringLiteral("UpTmp/update"), "new");
        // The flag is written before the call, which reads it from the settings.
        G_WriteSetting(SettingKey::FrNewVersion, flag);
        G_ReplaceUpdater();
        QCOMPARE(G_ReadSettingInteger(SettingKey::FrNewVersion), 0);
        QCOMPARE(home.readFile(QStringLiteral("Update")), updater);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
