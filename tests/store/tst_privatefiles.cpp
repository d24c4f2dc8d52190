/*
 * Tests the file permissions of what the programs create: the database, the settings file, the
 * error and traffic logs and private folders. Each row of createdForTheOwnerOnly sets the mode of
 * the home folder first and then expects the files and subfolders created in it to follow from
 * that mode. A file that exists already must keep its mode when written.
 */
#include "databasecreator.h"
#include "logs.h"
#include "privatefiles.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"

#include "deviceinfo.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Gives the permission bits including the set-id and sticky bits, or -1 when stat fails; -1 never
// equals an expected mode, so a missing file fails the comparison.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

} // namespace

// The database holds PINs, card numbers and the operator's hash; settings and logs hold
// more of the same. What the programs create of them is their owner's only, unless the
// program folder is shared with a group on purpose.
class TestPrivateFiles : public QObject
{
    Q_OBJECT

private slots:
    void createdForTheOwnerOnly_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("subfolderMode");
        // A folder open to group or others still gets owner-only files; only a set-group-id folder
        // with group access, 02770, lets the group read and write files (0660) and enter
        // subfolders (0770).
        QTest::newRow("an ordinary folder") << 0755 << 0600 << 0700;
        QTest::newRow("a folder kept to its owner") << 0700 << 0600 << 0700;
        QTest::newRow("a folder shared with a group") << 02770 << 0660 << 0770;
    }
    void createdForTheOwnerOnly()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(int, subfolderMode);
        TestHome home;
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), static_cast<mode_t>(folderMode)) == 0);
        QVERIFY(createDatabase(home.databasePath(), QStringLiteral("Admin"), QStringLiteral("secret")));
        QVERIFY(G_WriteSetting(SettingKey::UserName, QStringLiteral("Admin")));
        // Both log kinds are switched on so that an error log and one traffic log are written,
        // then cleared again.
        G_LogFlags = LogErrors | LogTraffic;
        G_WriteErrLog(QStringLiteral("Test"), QStringLiteral("something"));
        // A default TDeviceInfo is enough for G_WriteCommLog to create its file under Log.
        TDeviceInfo device;
        G_WriteCommLog(device);
        G_LogFlags = 0;
        // The missing parent Temp is made as well and must get the same mode as the inner folder.
        QVERIFY(G_MakePrivateFolder(home.path() + QStringLiteral("Temp/inner")));

        QCOMPARE(modeOf(home.databasePath()), fileMode);
        QCOMPARE(modeOf(G_IniPath()), fileMode);
        QCOMPARE(modeOf(home.path() + QStringLiteral("err.log")), fileMode);
        const QStringList logs = QDir(home.path() + QStringLiteral("Log")).entryList(QDir::Files);
        // Only the traffic log is expected in Log, so its name is taken from the listing.
        QCOMPARE(logs.size(), 1);
        QCOMPARE(modeOf(home.path() + QStringLiteral("Log/") + logs.first()), fileMode);
        QCOMPARE(modeOf(home.path() + QStringLiteral("Log")), subfolderMode);
        QCOMPARE(modeOf(home.path() + QStringLiteral("Temp")), subfolderMode);
        QCOMPARE(modeOf(home.path() + QStringLiteral("Temp/inner")), subfolderMode);
    }

    // A file that is there already keeps the permissions its owner gave it.
    void existingFilesKeepTheirPermissions()
    {
        TestHome home;
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n");
        // 0640 is neither of the modes the programs choose, so keeping it shows that the write
        // left the mode alone.
        QVERIFY(::chmod(QFile::encodeName(G_IniPath()).constData(), 0640) == 0);
        QVERIFY(G_WriteSetting(SettingKey::UserName, QStringLiteral("Admin")));
        QCOMPARE(modeOf(G_IniPath()), 0640);
        // Reading the value back shows the write did happen, in section G_SysControl.
        QCOMPARE(ProfileFile(G_IniPath()).readString(G_SysControl, QStringLiteral("UserName"), QString()), QStringLiteral("Admin"));
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
