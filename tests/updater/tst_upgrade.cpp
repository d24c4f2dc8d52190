#include "dmupgrade.h"
#include "language.h"
#include "messagebox.h"
#include "restartwindow.h"
#include "settings.h"
#include "updaterfixture.h"
#include "upgradewindow.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace UpdaterFixture;

namespace {

const QString myFile = QStringLiteral("Languages/My File.lng");

// An installation of version 5 (V1.1) with the stand-in as its main program and an old
// updater and language file.
struct Installation
{
    TestHome home;

    Installation()
    {
        G_LoadLanguage();
        // Scripted message boxes let the tests compare MessageBox::shown() with the expected
        // messages.
        MessageBox::setScripted(true);
        installStandIn(home.path(), QStringLiteral("Punchbook"), "v1");
        writeFile(home.path() + QStringLiteral("Update"), "old updater");
        writeFile(home.path() + myFile, "old words");
        home.writeSetting(QStringLiteral("ExeName"), home.path() + QStringLiteral("Punchbook"));
        // A successful upgrade clears this setting and a refused one keeps it.
        home.writeSetting(QStringLiteral("NewVersion"), QStringLiteral("V1.2"));
    }
    QByteArray file(const QString &path) const { return readFile(home.path() + path); }
};

// Release 7 (V1.2): a new main program, a new updater and a language file with a blank.
bool publishRelease(UpdateService &service)
{
    return service.publish(7, QStringLiteral("V1.2"),
                           {{QStringLiteral("Punchbook"), standInBytes("v2")},
                            {QStringLiteral("Update"), standInBytes("new updater")},
                            {myFile, "new words"}},
                           {{QStringLiteral("English"), "Better reports\nFaster downloads\n"}});
}

UpdaterTimings fastTimings()
{
    UpdaterTimings timings;
    // At 100 ms per tick, the restart at tick 10 takes about a second.
    timings.restartTickMs = 100;
    timings.killWaitMs = 100;
    timings.terminateGraceMs = 300;
    return timings;
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // Rows: "latest" configures the client at 7, so nothing is newer. "silent" has a server that
    // never answers. "tampered" edits the signed reply on disk. "unsafe" serves a reply that lists
    // a path leading out of the folder.
    void windowShowsTheCheck_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("upgradeEnabled");
        QTest::newRow("newer version") << "release" << "Better reports\nFaster downloads" << true;
        QTest::newRow("latest") << "latest" << "Alread laster version" << false;
        QTest::newRow("no answer") << "silent" << "Connect Error" << false;
        QTest::newRow("tampered reply")
            << "tampered" << "This update is not signed by the configured key. Nothing was installed." << false;
        QTest::newRow("file outside the folder")
            << "unsafe" << "The update was refused: it lists a file outside the program folder: ../Punchbook" << false;
    }
    void windowShowsTheCheck()
    {
        QFETCH(QString, service);
        QFETCH(QString, memo);
        QFETCH(bool, upgradeEnabled);
        Installation installation;
        UpdateService updates;
        QVERIFY(updates.ready());
        QVERIFY(publishRelease(updates));
        // The argument is the installed version number the client reports to the service. At 7 it
        // equals the published release.
        updates.configure(service == QLatin1String("latest") ? QStringLiteral("7") : QStringLiteral("5"));
        const QString reply = updates.root() + QStringLiteral("/Upgrade.html");
        if (service == QLatin1String("silent")) {
            updates.server().setSilent(true);
            // Shortening the client's read timeout from 2000 to 300 makes the "Connect Error"
            // appear quickly. This relies on the ini containing that exact text.
            writeFile(UpdateClientIni::path(), readFile(UpdateClientIni::path()).replace("ReadTimeout=2000", "ReadTimeout=300"));
        } else if (service == QLatin1String("tampered")) {
            // The reply is changed after its .sig was written, so the signature check fails.
            writeFile(reply, readFile(reply).replace("File1=", "File1=../"));
        } else if (service == QLatin1String("unsafe")) {
            QVERIFY(updates.serveReply(readFile(reply).replace("=Punchbook", "=../Punchbook")));
        }

        TDMupgrade check;
        TfrmUpgrade window(check, fastTimings());
        QSignalSpy checked(&window, &TfrmUpgrade::checked);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Upgrade"));
        // Upgrade stays disabled until the check has finished.
        QVERIFY(!window.upgradeButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 10000);
        QCOMPARE(window.memo()->toPlainText(), memo);
        QCOMPARE(window.upgradeButton()->isEnabled(), upgradeEnabled);
        window.cancelButton()->click();
        QVERIFY(!window.isVisible());
    }

    void upgradesAndRestarts_data()
    {
        QTest::addColumn<bool>("announceSizes");
        QTest::newRow("sizes announced") << true;
        // Without announced sizes, the progress bar counts files instead of bytes.
        QTest::newRow("no sizes announced: progress counts files") << false;
    }
    void upgradesAndRestarts()
    {
        QFETCH(bool, announceSizes);
        Installation installation;
        UpdateService updates;
        QVERIFY(updates.ready());
        QVERIFY(publishRelease(updates));
        updates.configure();
        updates.server().setAnnounceSizes(announceSizes);
        const QString program = installation.home.path() + QStringLiteral("Punchbook");
        const auto running = startStandIn(program, {QStringLiteral("run")});
        QVERIFY(running);

        TDMupgrade check;
        TfrmUpgrade window(check, fastTimings());
        QSignalSpy checked(&window, &TfrmUpgrade::checked);
        QSignalSpy closed(&window, &TfrmUpgrade::closed);
        QList<int> progress;
        // Every value the bar takes is recorded, to check below that it only moves forward.
        connect(window.gauge(), &QProgressBar::valueChanged, this, [&progress](int value) { progress << value; });
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 10000);
        QVERIFY(window.upgradeButton()->isEnabled());
        window.upgradeButton()->click();
        // An empty message list marks the success path.
        QCOMPARE(MessageBox::shown(), QStringList());

        QCOMPARE(installation.file(QStringLiteral("Punchbook")), standInBytes("v2"));
        QCOMPARE(installation.file(myFile), QByteArray("new words"));
        // The space in the language file's name is percent-encoded in the download request.
        QVERIFY(updates.server().requests().contains(QStringLiteral("GET /Upgrade/download/t/lite/file/7/Languages/My%20File.lng")));
        // The running updater is not replaced; the main program installs the new one later.
        QCOMPARE(installation.file(QStringLiteral("Update")), QByteArray("old updater"));
        // The new updater is staged in UpTmp with its execute bit set.
        QCOMPARE(installation.file(QStringLiteral("UpTmp/Update")), standInBytes("new updater"));
        QVERIFY(QFileInfo(installation.home.path() + QStringLiteral("UpTmp/Update")).isExecutable());
        // FrNewVersion 1 and an empty NewVersion record that the upgrade was installed.
        QCOMPARE(G_ReadSettingInteger(SettingKey::FrNewVersion), 1);
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), QString());
        QCOMPARE(UpdateClientIni::installedVersionNumber(), QStringLiteral("7"));
        QCOMPARE(UpdateClientIni::installedVersion(), QStringLiteral("V1.2"));
        // No rollback-* folder is left behind after a successful upgrade.
        QCOMPARE(QDir(installation.home.path() + QStringLiteral("UpTmp")).entryList({QStringLiteral("rollback-*")}, QDir::Dirs), QStringList());
        QVERIFY(progress.contains(100));
        // The bar is reset to 0 at the end. Without that last value, the sequence must never
        // decrease and must have reached 100.
        QCOMPARE(progress.last(), 0);
        progress.removeLast();
        QVERIFY2(std::is_sorted(progress.cbegin(), progress.cend()), "the bar only moves forward");

        // The restart window ends the old main program and starts the new one.
        QVERIFY(!window.isVisible());
        QVERIFY(window.restartWindow() && window.restartWindow()->isVisible());
        QSignalSpy restarted(window.restartWindow(), &TfrmRestart::restarted);
        QTRY_COMPARE_WITH_TIMEOUT(restarted.size(), 1, 10000);
        QCOMPARE(restarted.first().first().toInt(), 10);
        QTRY_COMPARE_WITH_TIMEOUT(running->state(), QProcess::NotRunning, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(standInLog(installation.home.path()).size() == 2, 5000);
        QVERIFY(standInLog(installation.home.path()).last().endsWith(QLatin1String(" start")));
        QCOMPARE(closed.size(), 1);
    }

    // Each row pairs a fault with the messages expected in order. A checksum mismatch or a file
    // missing on the service fails the download, and a replace that fails three times triggers a
    // rollback.
    void refusedUpgradeChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("tampered file") << "tampered" << QStringList{
            QStringLiteral("The downloaded file does not match the release's checksum: Punchbook"), QStringLiteral("Fail")};
        QTest::newRow("file missing on the service") << "missing" << QStringList{QStringLiteral("Fail")};
        QTest::newRow("file that cannot be replaced three times: rolled back")
            << "locked" << QStringList{QStringLiteral("Can not repalce the file Update.d/x"), QStringLiteral("Fail")};
    }
    void refusedUpgradeChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        Installation installation;
        UpdateService updates;
        QVERIFY(updates.ready());
        // Files are put in place in list order: the language file and the main program come
        // before the one that cannot be replaced.
        QVERIFY(updates.publish(7, QStringLiteral("V1.2"),
                                {{QStringLiteral("Punchbook"), standInBytes("v2")}, {myFile, "new words"},
                                 {QStringLiteral("Update.d/x"), "new x"}, {QStringLiteral("Zebra"), "new zebra"}}));
        updates.configure();
        // Overwriting the served file after publishing leaves its content out of line with the
        // checksum in the reply.
        if (fault == QLatin1String("tampered"))
            QVERIFY(writeFile(updates.versionFolder(7) + QStringLiteral("Punchbook"), standInBytes("evil")));
        else if (fault == QLatin1String("missing"))
            QVERIFY(QFile::remove(updates.versionFolder(7) + QStringLiteral("Zebra")));
        else
            // A folder where the file should go cannot be replaced by a file.
            QVERIFY(QDir().mkpath(installation.home.path() + QStringLiteral("Update.d/x/keep")));

        TDMupgrade check;
        TfrmUpgrade window(check, fastTimings());
        QSignalSpy checked(&window, &TfrmUpgrade::checked);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 10000);
        window.upgradeButton()->click();

        QCOMPARE(MessageBox::shown(), messages);
        // The main program is back to v1 and still executable, so the rollback restores its mode
        // as well as its content.
        QCOMPARE(installation.file(QStringLiteral("Punchbook")), standInBytes("v1"));
        QVERIFY(QFileInfo(installation.home.path() + QStringLiteral("Punchbook")).isExecutable());
        QCOMPARE(installation.file(myFile), QByteArray("old words"));
        // Zebra comes after the entry that cannot be replaced, and it must not appear in any row.
        QVERIFY(!QFile::exists(installation.home.path() + QStringLiteral("Zebra")));
        // Only the language file itself is left in its folder, with no hidden or temporary copies
        // beside it.
        QCOMPARE(QDir(installation.home.path() + QStringLiteral("Languages")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("My File.lng")});
        QCOMPARE(G_ReadSettingInteger(SettingKey::FrNewVersion), 0);
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), QStringLiteral("V1.2"));
        QCOMPARE(UpdateClientIni::installedVersionNumber(), QStringLiteral("5"));
        // After a refusal no restart window exists, and the upgrade window stays open with Upgrade
        // enabled and the bar back at 0.
        QVERIFY(!window.restartWindow());
        QVERIFY(window.isVisible());
        QVERIFY(window.upgradeButton()->isEnabled());
        QCOMPARE(window.gauge()->value(), 0);
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
