/*
 * Tests splitting of comma lists, loading of the language file with built-in defaults as fallback,
 * and writing of missing keys under a create prefix. It also checks that the file is kept in
 * memory between lookups and that the language name never leads out of the Languages folder. Each
 * test uses a fresh TestHome, writes a UTF-16 language file where needed and then calls
 * G_LoadLanguage or G_ReadLngString. G_LngCreatePrefix is a global, so tests that set it clear it
 * again before checking files.
 */
#include "language.h"
#include "languagedefaults.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"
#include "textsplit.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Bytes this process has read from files and pipes so far.
qint64 bytesRead()
{
    // rchar counts the bytes handed to read calls, whether they come from disk, cache or pipe, so
    // reads are counted even when the file is cached by the system; -1 when the file or the line
    // is missing makes the caller skip.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        // mid(6) drops the six characters of "rchar:" before the number.
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void splitString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        // One trailing separator ends the list without adding an empty part, so "a," gives one
        // part, "a,," two and "," one empty part; separators elsewhere each start a new part, and
        // blanks inside parts are kept.
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("one") << "a" << QStringList{"a"};
        QTest::newRow("two") << "a,b" << QStringList{"a", "b"};
        QTest::newRow("double separator") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("leading separator") << ",a" << QStringList{"", "a"};
        QTest::newRow("trailing separator") << "a," << QStringList{"a"};
        QTest::newRow("two trailing") << "a,," << QStringList{"a", ""};
        QTest::newRow("only separator") << "," << QStringList{""};
        QTest::newRow("blanks kept") << "Server Mode,Client  Mode" << QStringList{"Server Mode", "Client  Mode"};
    }
    void splitString()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(G_SplitString(text, QLatin1Char(',')), parts);
    }

    void defaultsWithoutLanguageFile()
    {
        TestHome home;
        // The fresh home has no language file, so every text comes from the built-in defaults: 33
        // messages, list 9 with 7 entries and page code 0.
        G_LoadLanguage();
        QCOMPARE(G_Msg(3), QStringLiteral("Already exist"));
        QCOMPARE(G_Msg(17), QStringLiteral("Can not repalce the file"));
        QCOMPARE(G_MessageList.size(), 33);
        QCOMPARE(G_List(7).value(1), QStringLiteral("Client  Mode"));
        QCOMPARE(G_List(9).size(), 7);
        QCOMPARE(G_MsgCaption, QStringLiteral("Alert"));
        QCOMPARE(G_LngFont.face, QStringLiteral("Segoe UI"));
        QCOMPARE(G_PageCode, 0);
    }

    void languageFileOverridesDefaults()
    {
        TestHome home;
        // Language files are UTF-16 with CRLF line ends; Lng1 of SysLng becomes the message
        // caption, and List10 is split on commas.
        home.writeFile(QStringLiteral("Languages/English.lng"),
                       TestHome::utf16(QStringLiteral("[SysLng]\r\nLng1=Achtung\r\nPageCode=1251\r\n[SysStrList]\r\nList10=Échec,Réussi\r\n"
                                            "[SysMsg]\r\nmsg3=\r\nmsg5=Falsch\r\n")));
        G_LoadLanguage();
        QCOMPARE(G_MsgCaption, QStringLiteral("Achtung"));
        QCOMPARE(G_PageCode, 1251);
        QCOMPARE(G_List(10), (QStringList{"Échec", "Réussi"}));
        QCOMPARE(G_Msg(5), QStringLiteral("Falsch"));
        QCOMPARE(G_Msg(3), QStringLiteral("Already exist")); // present but empty
    }

    void lngCrAddsPrefixedKeyOnce()
    {
        TestHome home;
        home.writeFile(QStringLiteral("Languages/English.lng"), TestHome::utf16(QStringLiteral("[SysMsg]\r\nmsg1=Not connected\r\n")));
        // With a create prefix set, a key missing from the file is written into its section as
        // prefix plus key with the default value; the second lookup of the same key must not add a
        // second line.
        G_LngCreatePrefix = QStringLiteral("new_");
        QCOMPARE(G_ReadLngString(QStringLiteral("SysMsg"), QStringLiteral("msg3"), QStringLiteral("Already exist")),
                 QStringLiteral("Already exist"));
        QCOMPARE(G_ReadLngString(QStringLiteral("SysMsg"), QStringLiteral("msg3"), QStringLiteral("Already exist")),
                 QStringLiteral("Already exist"));
        // A blank default is returned without touching the file.
        QCOMPARE(G_ReadLngString(QStringLiteral("SysMsg"), QStringLiteral("msg9"), QStringLiteral(" ")), QStringLiteral(" "));
        // Cleared before the file is read back so that no later lookup adds keys.
        G_LngCreatePrefix.clear();

        const QByteArray after = home.readFile(QStringLiteral("Languages/English.lng"));
        // The file keeps its UTF-16 little-endian byte order mark after the write.
        QVERIFY(after.startsWith("\xFF\xFE"));
        // Skips the two mark bytes and reads the rest as UTF-16 code units of two bytes each.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(after.constData() + 2), (after.size() - 2) / 2);
        QCOMPARE(text.count(QStringLiteral("new_msg3=Already exist")), 1);
        QVERIFY(!text.contains(QStringLiteral("msg9")));
        // The new line must land after the [SysMsg] header, that is, inside the section it belongs
        // to.
        QVERIFY(text.indexOf(QStringLiteral("new_msg3")) > text.indexOf(QStringLiteral("[SysMsg]")));
    }

    // Every caption of every form is looked up by key: a large language file must not be
    // read again for each of them.
    void languageFileReadOncePerStart()
    {
        TestHome home;
        // 20000 padding lines make the file far larger than 51 lookups could need, so reading it
        // again even once would exceed the limit checked below.
        QString text = QStringLiteral("[SysMsg]\r\nmsg5=Falsch\r\n[Padding]\r\n");
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("key%1=some text to make the file large\r\n").arg(i);
        const QByteArray file = TestHome::utf16(text);
        home.writeFile(QStringLiteral("Languages/English.lng"), file);
        G_LoadLanguage();
        // Counted after G_LoadLanguage, so only the reads done by the lookups themselves are
        // measured.
        const qint64 before = bytesRead();
        if (before < 0)
            QSKIP("no /proc/self/io here");
        for (int i = 0; i < 50; ++i)
            QCOMPARE(G_ReadLngString(QStringLiteral("frmMain"), QStringLiteral("btn%1").arg(i), QStringLiteral("Caption")), QStringLiteral("Caption"));
        QCOMPARE(G_ReadLngString(QStringLiteral("SysMsg"), QStringLiteral("msg5"), QStringLiteral("Wrong")), QStringLiteral("Falsch"));
        // Fewer bytes than one whole file read shows that the lookups are served from memory.
        QVERIFY2(bytesRead() - before < file.size(), qPrintable(QString::number(bytesRead() - before)));
        // A changed file is read anew.
        home.writeFile(QStringLiteral("Languages/English.lng"), TestHome::utf16(QStringLiteral("[SysMsg]\r\nmsg5=Faux\r\n")));
        QCOMPARE(G_ReadLngString(QStringLiteral("SysMsg"), QStringLiteral("msg5"), QStringLiteral("Wrong")), QStringLiteral("Faux"));
    }

    // The language name becomes part of a path; one that leads out of Languages/ is not
    // taken, so no file is read or written outside it.
    void languageNameStaysInLanguages_data()
    {
        QTest::addColumn<QString>("name");
        // Each name either leads out of the folder, names a subfolder with either kind of slash,
        // or is blank.
        QTest::newRow("parent folder") << "../x";
        QTest::newRow("two dots") << "..";
        QTest::newRow("a folder") << "sub/x";
        QTest::newRow("a Windows folder") << "sub\\x";
        QTest::newRow("blank") << " ";
    }
    void languageNameStaysInLanguages()
    {
        QFETCH(QString, name);
        TestHome home;
        // LngCr is stored too, so that loading the language may write keys, and a path outside
        // Languages could then leave a stray file for the check below to see.
        home.writeSetting(QStringLiteral("Language"), name);
        home.writeSetting(QStringLiteral("LngCr"), QStringLiteral("new_"));
        G_LoadSettings();
        // The settings loader rejects the name and falls back to English.
        QCOMPARE(G_Language, QStringLiteral("English"));
        G_Language = name; // even when set by other means
        // The path builder checks the name as well, so it still points at English.lng while
        // G_Language holds the bad name.
        QCOMPARE(G_LanguageFilePath(), home.path() + QStringLiteral("Languages/English.lng"));
        G_LoadLanguage();
        G_LngCreatePrefix.clear();
        // Only the settings file may stand in the home folder afterwards; QDir::Files lists files
        // only, so the Languages folder itself is not counted.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"VOX_Lite.ini"});
        QVERIFY(G_IsLanguageName(QStringLiteral("Deutsch")));
        QVERIFY(!G_IsLanguageName(name));
    }

    void shippedDefaultsAreComplete()
    {
        // Fixed sizes of the built-in tables; index 32 is the last message, so the check reaches
        // the end of the table.
        QCOMPARE(LanguageDefaults::lists().size(), 12);
        QCOMPARE(LanguageDefaults::messages().size(), 33);
        QCOMPARE(LanguageDefaults::messages().at(32), QStringLiteral("Detected a new version"));
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
