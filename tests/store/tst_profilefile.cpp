/*
 * Tests ProfileFile, which reads and writes section and key pairs in INI-style text files. Each
 * test writes raw bytes with write() into a temporary folder owned by the test object, then checks
 * the values read through ProfileFile or the bytes left on disk. The cases cover lookup that
 * ignores case, trimming, first match winning, whole-section reads, integer parsing, updates in
 * place, creation of a missing file and keeping UTF-16 files in UTF-16.
 */
#include "profilefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProfileFile : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed; every write() reuses the same
    // test.ini and truncates it first.
    QTemporaryDir m_dir;
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("test.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    void readsWithWindowsRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Section and key match without regard to case and the first match wins, so Name gives
        // first and not second one, and the later [main] is never reached; comment lines are
        // skipped.
        QTest::newRow("exact") << "Main" << "Name" << "first";
        QTest::newRow("section and key ignore case") << "MAIN" << "nAmE" << "first";
        // Blanks around both key and value are dropped, so "  Spaced =  a b  " gives "a b".
        QTest::newRow("value trimmed") << "Main" << "Spaced" << "a b";
        QTest::newRow("present but empty") << "Main" << "Empty" << "";
        QTest::newRow("missing key gives default") << "Main" << "Nope" << "default";
        QTest::newRow("missing section gives default") << "Other" << "Name" << "default";
        QTest::newRow("key of a later section") << "Second" << "Name" << "second";
        // Only the first equals sign splits the key from the value.
        QTest::newRow("value keeps later equals signs") << "Main" << "Expr" << "a=b";
    }
    void readsWithWindowsRules()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = write("; comment\r\n[Main]\r\nName=first\r\nname=second one\r\n  Spaced =  a b  \r\n"
                                   "Empty=\r\nExpr=a=b\r\n[Second]\r\nName=second\r\n[main]\r\nName=ignored\r\n");
        QCOMPARE(ProfileFile(path).readString(section, key, QStringLiteral("default")), expected);
    }

    void readsWholeSectionInOrder()
    {
        // A whole section keeps file order and repeated keys, skips comments and lines with no
        // equals sign, trims both sides and stops at the first matching header, so the later
        // [filelist] is ignored.
        const QString path = write("[FileList]\r\nb=Two\r\n; note\r\nnot a key\r\n a = One File \r\nb=again\r\n"
                                   "[Other]\r\nc=3\r\n[filelist]\r\nd=ignored\r\n");
        const QList<QPair<QString, QString>> expected = {
            {QStringLiteral("b"), QStringLiteral("Two")}, {QStringLiteral("a"), QStringLiteral("One File")}, {QStringLiteral("b"), QStringLiteral("again")}};
        QCOMPARE(ProfileFile(path).readSection(QStringLiteral("FILELIST")), expected);
        QVERIFY(ProfileFile(path).readSection(QStringLiteral("Missing")).isEmpty());
    }

    void readsIntegers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << "42" << 42;
        QTest::newRow("negative") << "-3" << -3;
        // The whole value must be an integer; anything else, even "12x" with a valid start, gives
        // the default 7.
        QTest::newRow("not a number") << "abc" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("trailing text") << "12x" << 7;
    }
    void readsIntegers()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        // Plain LF line ends here, against CRLF in the other tests, show that both are read.
        const QString path = write("[S]\nK=" + value.toUtf8() + "\n");
        QCOMPARE(ProfileFile(path).readInteger(QStringLiteral("S"), QStringLiteral("K"), 7), expected);
    }

    void writeKeepsOtherLinesAndAppendsInSection()
    {
        const QString path = write("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
        const ProfileFile file(path);
        // "a" and "X" find [A] and x without regard to case, and the key keeps its spelling from
        // the file, giving x=10.
        QVERIFY(file.writeString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10")));
        // A new key goes after the last key of its section, before the blank line, and a new
        // section goes at the end; the comment line stays.
        QVERIFY(file.writeString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3")));
        QVERIFY(file.writeString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4")));
        QCOMPARE(read(path), QByteArray("; keep me\n[A]\nx=10\nz=3\n\n[B]\ny=2\n[C]\nw=4\n"));
    }

    void missingFileIsCreatedByFirstWrite()
    {
        const QString path = m_dir.filePath(QStringLiteral("new.ini"));
        const ProfileFile file(path);
        // A missing file reads as empty and gives the default; the first write creates it.
        QCOMPARE(file.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(file.writeInteger(QStringLiteral("S"), QStringLiteral("K"), 5));
        QCOMPARE(file.readInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 5);
    }

    void utf16FileStaysUtf16()
    {
        const QString text = QStringLiteral("[SysMsg]\r\nmsg3=Уже есть\r\n");
        // Builds UTF-16 little-endian bytes by hand: the byte order mark, then each character low
        // byte first.
        QByteArray bytes("\xFF\xFE", 2);
        for (const QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        const QString path = write(bytes);
        const ProfileFile file(path);
        QCOMPARE(file.readString(QStringLiteral("sysmsg"), QStringLiteral("MSG3"), QString()), QStringLiteral("Уже есть"));
        QVERIFY(file.writeString(QStringLiteral("SysMsg"), QStringLiteral("msg4"), QStringLiteral("Всё")));
        const QByteArray after = read(path);
        QVERIFY(after.startsWith("\xFF\xFE"));
        // An even size shows that nothing was written in one-byte form.
        QCOMPARE(after.size() % 2, 0);
        // The length 10 keeps the embedded zero bytes; "\0004" is the octal escape \000 followed
        // by the character 4, not one escape.
        QVERIFY(after.contains(QByteArray("m\0s\0g\0004\0=\0", 10)));
        QCOMPARE(file.readString(QStringLiteral("SysMsg"), QStringLiteral("msg4"), QString()), QStringLiteral("Всё"));
        // The old value still reads back, so the rewrite kept the rest of the file.
        QCOMPARE(file.readString(QStringLiteral("SysMsg"), QStringLiteral("msg3"), QString()), QStringLiteral("Уже есть"));
    }
};

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
