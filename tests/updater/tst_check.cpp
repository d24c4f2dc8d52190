/*
 * Tests TDMupgrade's update check against a local update service. Each case writes settings into a
 * fresh TestHome, then serves or damages a signed reply and points the client at it. It compares
 * CheckVersion's result, the stored NewVersion setting, the release notes, the file list and the
 * saved reply. Refused, unsigned or unreachable replies must leave NewVersion at a marker value
 * and save no Upgrade.html. Other cases check the exact requests and headers the client sends, and
 * the rule for whether a path from a reply may be written under a folder.
 */
#include "dmupgrade.h"
#include "language.h"
#include "settings.h"
#include "updaterfixture.h"
#include "upgradepath.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace UpdaterFixture;

namespace {

// Written before each check; finding it unchanged afterwards proves the check left the setting
// alone.
const QString unchanged = QStringLiteral("Vold");
// Sixty-four hex digits, a well-formed value for the Checksums section.
const QByteArray sum(64, 'a');

// Builds a reply section by section. A null number leaves out the whole NewVersion section, and a
// null version drops only its Version line. For example, reply("7", "V2") gives
// "[NewVersion]\nVerNumber=7\nVersion=V2\n[FileList]\nFile1=Punchbook\n[Checksums]\nFile1="
// followed by the 64 digits and a newline.
QByteArray reply(const QByteArray &number, const QByteArray &version, const QByteArray &files = "File1=Punchbook\n",
                 const QByteArray &checksums = "File1=" + sum + "\n")
{
    QByteArray text;
    if (!number.isNull())
        text += "[NewVersion]\nVerNumber=" + number + "\n" + (version.isNull() ? QByteArray() : "Version=" + version + "\n");
    return text + "[FileList]\n" + files + "[Checksums]\n" + checksums;
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT

private slots:
    void readsTheSignedReply_data()
    {
        // Columns per row: the reply, the installed number, the user's language, the languages
        // with notes served, the expected result, the expected NewVersion setting and the first
        // line of the notes that were read.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("firstNoteLine");
        using R = TDMupgrade::CheckResult;
        const QStringList english{QStringLiteral("English")};
        const QStringList both{QStringLiteral("English"), QStringLiteral("German")};
        // When there is no newer number, the setting is expected to be empty rather than the
        // marker, and no notes are read.
        QTest::newRow("no NewVersion section: latest, cleared") << reply(QByteArray(), QByteArray()) << "5" << "English" << english
                                                                << int(R::LatestVersion) << "" << "";
        QTest::newRow("same number: latest") << reply("5", "V2") << "5" << "English" << english << int(R::LatestVersion) << "" << "";
        QTest::newRow("older: latest") << reply("4", "V2") << "5" << "English" << english << int(R::LatestVersion) << "" << "";
        // A display version of digits and dots gets a 'V' in front, while one that already starts
        // with a letter is kept as it is.
        QTest::newRow("1.2.0.5 shown as V1.2.0.5") << reply("7", "1.2.0.5") << "5" << "English" << english << int(R::NewerVersion)
                                                   << "V1.2.0.5" << "notes English";
        QTest::newRow("lower-case v kept") << reply("7", "v1.3") << "5" << "English" << english << int(R::NewerVersion) << "v1.3"
                                           << "notes English";
        // Without a Version line the shown version falls back to V1.1.0.0.
        QTest::newRow("no display version: default") << reply("7", QByteArray()) << "5" << "English" << english
                                                     << int(R::NewerVersion) << "V1.1.0.0" << "notes English";
        // 4294967297 is 2^32+1 and 4294967296 is 2^32, so cutting the numbers to 32 bits would
        // lose the difference.
        QTest::newRow("numbers beyond 32 bits") << reply("4294967297", "V9") << "4294967296" << "English" << english
                                                << int(R::NewerVersion) << "V9" << "notes English";
        QTest::newRow("notes in the user's language") << reply("7", "V2") << "5" << "German" << both << int(R::NewerVersion) << "V2"
                                                      << "notes German";
        // No German notes are served, so the first line must come from the English ones.
        QTest::newRow("English notes when the user's are missing") << reply("7", "V2") << "5" << "German" << english
                                                                   << int(R::NewerVersion) << "V2" << "notes English";
        // Serving no notes in any language refuses the whole update.
        QTest::newRow("no notes at all") << reply("7", "V2") << "5" << "English" << QStringList() << int(R::Refused) << unchanged << "";
        QTest::newRow("server number not whole") << reply("7a", "V2") << "5" << "English" << english << int(R::Refused) << unchanged
                                                 << "";
        QTest::newRow("installed number not whole") << reply("7", "V2") << "x5" << "English" << english << int(R::Refused)
                                                     << unchanged << "";
        QTest::newRow("path climbing out") << reply("7", "V2", "File1=../evil\n") << "5" << "English" << english << int(R::Refused)
                                           << unchanged << "";
        QTest::newRow("absolute path") << reply("7", "V2", "File1=/tmp/evil\n") << "5" << "English" << english << int(R::Refused)
                                       << unchanged << "";
        QTest::newRow("file without checksum") << reply("7", "V2", "File1=Punchbook\nFile2=Update\n") << "5" << "English" << english
                                               << int(R::Refused) << unchanged << "";
        QTest::newRow("checksum not hex") << reply("7", "V2", "File1=Punchbook\n", "File1=xyz\n") << "5" << "English" << english
                                          << int(R::Refused) << unchanged << "";
        // File keys compare without regard to case, so File1 and file1 collide and the reply is
        // refused.
        QTest::newRow("one key for two files") << reply("7", "V2", "File1=Punchbook\nfile1=Update\n") << "5" << "English" << english
                                               << int(R::Refused) << unchanged << "";
    }
    void readsTheSignedReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, installed);
        QFETCH(QString, language);
        QFETCH(QStringList, notes);
        QFETCH(int, result);
        QFETCH(QString, newVersion);
        QFETCH(QString, firstNoteLine);
        TestHome home;
        home.writeSetting(QStringLiteral("NewVersion"), unchanged);
        home.writeSetting(QStringLiteral("Language"), language);
        G_LoadSettings();
        UpdateService service;
        QVERIFY(service.ready());
        // The reply is served before the test knows its number. The number is then read back from
        // the reply text to find the version folder where the notes go. The row without a
        // NewVersion section has no match and yields 0.
        QVERIFY(service.serveReply(reply));
        const qint64 number = QRegularExpression(QStringLiteral("VerNumber=(\\d+)")).match(QString::fromLatin1(reply)).captured(1).toLongLong();
        for (const QString &note : notes)
            QVERIFY(writeFile(service.versionFolder(number) + QStringLiteral("Readme_%1.txt").arg(note), "notes " + note.toLatin1() + "\nline 2\n"));
        // Configured only after the notes exist, so the client finds them during the check.
        service.configure(installed);

        TDMupgrade check;
        QCOMPARE(int(check.CheckVersion()), result);
        // This comparison runs in every row, so the refused rows prove that nothing was stored.
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), newVersion);
        QCOMPARE(check.releaseNotes().value(0), firstNoteLine);
        if (result == int(TDMupgrade::CheckResult::NewerVersion)) {
            QCOMPARE(check.newVersion(), newVersion);
            QCOMPARE(check.files().size(), 1);
            QCOMPARE(check.files().first().path, QStringLiteral("Punchbook"));
            // Only an accepted newer version saves the reply, byte for byte, as Upgrade.html in
            // the program folder.
            QCOMPARE(readFile(home.path() + QStringLiteral("Upgrade.html")), reply);
        }
        if (result == int(TDMupgrade::CheckResult::Refused))
            QVERIFY(!check.problem().isEmpty());
    }

    void unsignedReplyChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("reply changed after signing") << "tampered";
        QTest::newRow("signed by another key") << "other key";
        QTest::newRow("no key configured") << "no key";
        QTest::newRow("key not base64 of 32 bytes") << "bad key";
        QTest::newRow("no signature served") << "no signature";
        QTest::newRow("signature not base64") << "bad signature";
    }
    // The service publishes and signs a valid reply. Each row then brings in exactly one fault
    // before the client is configured, and every one must end in NotSigned with nothing stored or
    // saved.
    void unsignedReplyChangesNothing()
    {
        QFETCH(QString, fault);
        TestHome home;
        home.writeSetting(QStringLiteral("NewVersion"), unchanged);
        UpdateService service;
        QVERIFY(service.ready());
        QVERIFY(service.publish(7, QStringLiteral("V2"), {{QStringLiteral("Punchbook"), "new"}}));
        QString key = service.publicKey();
        const QString sig = service.root() + QStringLiteral("/Upgrade.html.sig");
        if (fault == QLatin1String("tampered")) {
            QByteArray bytes = readFile(service.root() + QStringLiteral("/Upgrade.html"));
            bytes.replace("VerNumber=7", "VerNumber=8");
            QVERIFY(writeFile(service.root() + QStringLiteral("/Upgrade.html"), bytes));
        } else if (fault == QLatin1String("other key")) {
            key = QString::fromLatin1(ReleaseKeys::generate().publicKey.toBase64());
        } else if (fault == QLatin1String("no key")) {
            key.clear();
        } else if (fault == QLatin1String("bad key")) {
            // Valid base64, but eight characters decode to at most six bytes, far short of 32.
            key = QStringLiteral("c2hvcnQ=");
        } else if (fault == QLatin1String("no signature")) {
            QVERIFY(QFile::remove(sig));
        } else {
            QVERIFY(writeFile(sig, "!!not base64!!\n"));
        }
        service.configure(QStringLiteral("5"), key);

        TDMupgrade check;
        QCOMPARE(check.CheckVersion(), TDMupgrade::CheckResult::NotSigned);
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), unchanged);
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("Upgrade.html")));
        QVERIFY(check.files().isEmpty());
        QCOMPARE(check.problem(), QStringLiteral("This update is not signed by the configured key. Nothing was installed."));
    }

    void unreachableServiceIsAConnectError_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("never answers") << "silent";
        QTest::newRow("nothing listens") << "closed";
        QTest::newRow("no address configured") << "none";
    }
    void unreachableServiceIsAConnectError()
    {
        QFETCH(QString, service);
        TestHome home;
        home.writeSetting(QStringLiteral("NewVersion"), unchanged);
        QString url;
        std::unique_ptr<StaticHttpServer> server;
        QTemporaryDir empty;
        // In "silent" the server accepts the connection but never answers. In "closed" the server
        // stops at the end of its block, so nothing listens on its address. In "none" the URL
        // stays empty.
        if (service == QLatin1String("silent")) {
            server = std::make_unique<StaticHttpServer>(empty.path());
            QVERIFY(server->start());
            server->setSilent(true);
            url = server->baseUrl();
        } else if (service == QLatin1String("closed")) {
            StaticHttpServer gone(empty.path());
            QVERIFY(gone.start());
            url = gone.baseUrl();
        }
        // ReadTimeout bounds the wait on the silent server, and the whole check must end within
        // five seconds.
        QVERIFY(writeFile(UpdateClientIni::path(), "[Server]\nURL=" + url.toLatin1() + "\nReadTimeout=300\n"));

        QElapsedTimer clock;
        clock.start();
        TDMupgrade check;
        QCOMPARE(check.CheckVersion(), TDMupgrade::CheckResult::ConnectError);
        QVERIFY2(clock.elapsed() < 5000, "the read time-out ends a request that gets no answer");
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), unchanged);
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("Upgrade.html")));
    }

    void requestsCarryTheServicePathsAndHeaders()
    {
        TestHome home;
        UpdateService service;
        QVERIFY(service.ready());
        QVERIFY(service.publish(7, QStringLiteral("V2"), {{QStringLiteral("Punchbook"), "new"}}));
        service.configure(QStringLiteral("5"));
        TDMupgrade check;
        QCOMPARE(check.CheckVersion(), TDMupgrade::CheckResult::NewerVersion);
        // The reply and its signature are fetched with the edition and the installed number in the
        // query, then the English notes from version 7's download folder.
        QCOMPARE(service.server().requests(),
                 (QStringList{QStringLiteral("GET /Upgrade.html?t=lite&v=5"), QStringLiteral("GET /Upgrade.html.sig?t=lite&v=5"),
                              QStringLiteral("GET /Upgrade/download/t/lite/file/7/Readme_English.txt")}));
        // The server keeps the headers of the last request only, which here is the notes request.
        QCOMPARE(service.server().lastHeader("Accept"), QByteArray("text/html, */*"));
        QCOMPARE(service.server().lastHeader("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        // fileUrl builds the address under the same download folder and percent-encodes the blank
        // as %20.
        QCOMPARE(check.fileUrl(QStringLiteral("Languages/My File.lng")).toString(QUrl::FullyEncoded),
                 service.server().baseUrl() + QStringLiteral("Upgrade/download/t/lite/file/7/Languages/My%20File.lng"));
    }

    void pathRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("file") << "Punchbook" << true;
        QTest::newRow("nested with a blank") << "Languages/My File.lng" << true;
        QTest::newRow("dots inside a name") << "notes..txt" << true;
        QTest::newRow("into an existing folder") << "inside/x" << true;
        // Links are followed: one that resolves inside the folder is allowed, and one that leads
        // out is refused, whether it is the target itself or a step on the way.
        QTest::newRow("through a link that stays inside") << "linkin/x" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("parent in the middle") << "a/../../x" << false;
        QTest::newRow("dot") << "./x" << false;
        QTest::newRow("empty name") << "a//x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "Languages\\x.lng" << false;
        QTest::newRow("drive letter") << "C:/x" << false;
        // A drive-letter form is refused even past the first segment.
        QTest::newRow("drive letter further in") << "a/c:x" << false;
        QTest::newRow("through a link that leads out") << "linkout/x" << false;
        QTest::newRow("a link that leads out") << "linkout" << false;
    }
    void pathRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        // Each row builds two folders. "inside" is a real subfolder, "linkin" is a symbolic link
        // to it, and "linkout" is a link to the unrelated temporary folder. The folder is passed
        // with a trailing '/'.
        QTemporaryDir outside;
        QTemporaryDir folder;
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("inside"))));
        QVERIFY(QFile::link(outside.path(), folder.filePath(QStringLiteral("linkout"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("inside")), folder.filePath(QStringLiteral("linkin"))));
        QCOMPARE(G_IsSafeUpgradePath(path, folder.path() + QLatin1Char('/')), safe);
    }
};

// Creates the application object and runs every private slot, each fed row by row from its _data
// slot.
QTEST_MAIN(TestCheck)
#include "tst_check.moc"
