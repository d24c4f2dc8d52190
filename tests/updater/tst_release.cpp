/*
 * Tests the release tool that publishes an update: a signed Upgrade.html reply listing files with
 * SHA-256 checksums, plus a folder of files for each version. The first test verifies the reply's
 * signature with the service's public key and reads its NewVersion, FileList and Checksums
 * sections. It also checks that only the owner can read and write the secret key file. The second
 * test runs the tool with one fault at a time. It expects exit code 1, an error starting "release:
 * ", and the published reply left byte for byte as it was.
 */
#include "profilefile.h"
#include "releasesignature.h"
#include "updaterfixture.h"

using namespace UpdaterFixture;

class TestRelease : public QObject
{
    Q_OBJECT

private slots:
    void makeWritesASignedRelease()
    {
        UpdateService service;
        QVERIFY(service.ready());
        // The 0x0777 mask keeps the user, group and other bits of QFileDevice::Permissions.
        // Equality with ReadUser|WriteUser therefore means no group or other access and no execute
        // bit.
        QCOMPARE(QFileInfo(service.secretKeyFile()).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(service.publish(7, QStringLiteral("V1.2"), {{QStringLiteral("Punchbook"), "program"}, {QStringLiteral("Languages/My File.lng"), "words"}},
                                {{QStringLiteral("English"), "notes"}, {QStringLiteral("German"), "Notizen"}}));
        const QString replyPath = service.root() + QStringLiteral("/Upgrade.html");
        const QByteArray reply = readFile(replyPath);
        QVERIFY(ReleaseSignature::verify(reply, readFile(replyPath + QStringLiteral(".sig")), service.publicKey()));
        const ProfileFile ini(replyPath);
        QCOMPARE(ini.readString(QStringLiteral("NewVersion"), QStringLiteral("VerNumber"), QString()), QStringLiteral("7"));
        QCOMPARE(ini.readString(QStringLiteral("NewVersion"), QStringLiteral("Version"), QString()), QStringLiteral("V1.2"));
        const auto files = ini.readSection(QStringLiteral("FileList"));
        const auto sums = ini.readSection(QStringLiteral("Checksums"));
        // The FileList order differs from the order passed to publish: the language file comes
        // first.
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).second, QStringLiteral("Languages/My File.lng"));
        QCOMPARE(files.at(1).second, QStringLiteral("Punchbook"));
        // Checksums pair with files by position. Each entry must have the same key as the file at
        // that index and hold the SHA-256 of the published copy.
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(sums.at(i).first, files.at(i).first);
            QCOMPARE(sums.at(i).second.toLatin1(), ReleaseSignature::sha256Hex(readFile(service.versionFolder(7) + files.at(i).second)));
        }
        // Notes for each language are stored as Readme_<language>.txt in the version folder.
        QCOMPARE(readFile(service.versionFolder(7) + QStringLiteral("Readme_German.txt")), QByteArray("Notizen"));
    }

    void makeRefuses_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no English notes") << "notes";
        QTest::newRow("version published already") << "again";
        QTest::newRow("number not above 0") << "number";
        QTest::newRow("not a secret key") << "key";
        QTest::newRow("name with a backslash") << "name";
    }
    void makeRefuses()
    {
        QFETCH(QString, fault);
        UpdateService service;
        QVERIFY(service.ready());
        // Version 6 is published first, so "again" has a number to reuse and there is a reply to
        // compare against at the end.
        QVERIFY(service.publish(6, QStringLiteral("V1.1"), {{QStringLiteral("Punchbook"), "old"}}));
        const QByteArray published = readFile(service.root() + QStringLiteral("/Upgrade.html"));
        QTemporaryDir input;
        QVERIFY(writeFile(input.filePath(QStringLiteral("files/Punchbook")), "new"));
        QVERIFY(writeFile(input.filePath(QStringLiteral("notes/Readme_English.txt")), "notes"));
        // The fault branches below rewrite by index: [2] is the value after --number and [10] the
        // value after --secret-key. Reordering this list changes what they edit.
        QStringList arguments{QStringLiteral("make"), QStringLiteral("--number"), QStringLiteral("7"), QStringLiteral("--version"),
                              QStringLiteral("V1.2"), QStringLiteral("--files"), input.filePath(QStringLiteral("files")),
                              QStringLiteral("--notes"), input.filePath(QStringLiteral("notes")), QStringLiteral("--secret-key"),
                              service.secretKeyFile(), QStringLiteral("--out"), service.root()};
        // Every fault must be rejected before the published reply is touched.
        if (fault == QLatin1String("notes"))
            QVERIFY(QFile::remove(input.filePath(QStringLiteral("notes/Readme_English.txt"))));
        else if (fault == QLatin1String("again"))
            arguments[2] = QStringLiteral("6");
        else if (fault == QLatin1String("number"))
            arguments[2] = QStringLiteral("0");
        else if (fault == QLatin1String("key"))
            arguments[10] = service.root() + QStringLiteral("/Upgrade.html");
        else
            QVERIFY(writeFile(input.filePath(QStringLiteral("files/a\\b")), "x"));
        QByteArray output;
        // Exit code 1 with output prefixed "release: " is the refusal the tool reports for every
        // row.
        QCOMPARE(runReleaseTool(arguments, &output), 1);
        QVERIFY(output.startsWith("release: "));
        QCOMPARE(readFile(service.root() + QStringLiteral("/Upgrade.html")), published);
    }
};

QTEST_MAIN(TestRelease)
#include "tst_release.moc"
