/*
 * Checks the byte-field helpers that write and read big-endian numbers and convert text to and
 * from byte fields in encodings picked by a kind number. init sets G_PageCode back to 0 so every
 * test starts from the same code page; codePageFromLanguage alone switches it to 1251 and back.
 * Bytes before each field are filled with a marker byte to show that writes stay inside the field,
 * and reading kinds are numbered differently from writing kinds.
 */
#include "bytefields.h"
#include "language.h"

#include <QTest>

class TestByteFields : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        G_PageCode = 0;
    }

    void bigEndian_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two bytes") << 2 << 258u << QByteArray("\x01\x02", 2);
        QTest::newRow("one byte keeps the low byte") << 1 << 0x1234u << QByteArray("\x34", 1);
        QTest::newRow("three bytes") << 3 << 0x0A0B0Cu << QByteArray("\x0A\x0B\x0C", 3);
        QTest::newRow("four bytes") << 4 << 0xFFFFFFFEu << QByteArray("\xFF\xFF\xFF\xFE", 4);
    }
    void bigEndian()
    {
        QFETCH(int, count);
        QFETCH(quint32, value);
        QFETCH(QByteArray, bytes);
        // Filling with 0x55 shows that the byte before offset 1 and the buffer size are left
        // untouched.
        QByteArray buffer(6, '\x55');
        G_PutBigEndian(buffer, 1, count, value);
        QCOMPARE(buffer.mid(1, count), bytes);
        QCOMPARE(buffer.at(0), '\x55');
        QCOMPARE(buffer.size(), 6);
        // Read-back masks the value to count bytes: count 1 with 0x1234 uses (1 << 8) - 1 and
        // gives 0x34; count 4 takes the full mask because 1u << 32 would overflow.
        QCOMPARE(G_GetBigEndian(buffer, 1, count), static_cast<quint64>(value & (count == 4 ? 0xFFFFFFFFu : (1u << (8 * count)) - 1)));
    }

    void getBigEndianEdges()
    {
        const QByteArray five("\x00\x00\x01\x86\xA0", 5); // employee number 100000
        QCOMPARE(G_GetBigEndian(five, 0, 5), 100000ull);
        QCOMPARE(G_GetBigEndian(five, 3, 9), 0x86A0ull); // count cut to the bytes available
        // An offset past the end reads as 0.
        QCOMPARE(G_GetBigEndian(five, 7, 2), 0ull);
        QByteArray shortBuffer;
        G_PutBigEndian(shortBuffer, 2, 2, 0xBEEF); // the buffer grows
        QCOMPARE(shortBuffer, QByteArray("\x00\x00\xBE\xEF", 4));
    }

    void bytesToText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // Reading kinds are 1 hex pairs with spaces, 2 dash-separated MAC, 3 dotted IP, 4
        // code-page text up to NUL, 5 UTF-8 up to NUL, and 0 UTF-16 big-endian, where count is in
        // characters: 4 units from 8 bytes, stopping at the zero unit.
        QTest::newRow("1 hex pairs") << QByteArray("\x01\xAB", 2) << 2 << 1 << "01 AB";
        QTest::newRow("2 mac") << QByteArray("\x00\x1A\x2B\x3C\x4D\x5E", 6) << 6 << 2 << "00-1A-2B-3C-4D-5E";
        QTest::newRow("3 ip") << QByteArray("\x0A\x00\x00\x19", 4) << 4 << 3 << "10.0.0.25";
        QTest::newRow("4 up to NUL") << QByteArray("Ann\0Bob", 7) << 7 << 4 << "Ann";
        QTest::newRow("4 code page 1252") << QByteArray("Jos\xE9", 4) << 4 << 4 << "José";
        // count bounds the field even without a NUL: "ABCD" with count 3 gives "ABC".
        QTest::newRow("4 whole field without NUL") << QByteArray("ABCD", 4) << 3 << 4 << "ABC";
        QTest::newRow("5 utf-8") << QByteArray("Jos\xC3\xA9\0x", 7) << 7 << 5 << "José";
        QTest::newRow("utf-16 big-endian") << QByteArray("\x00\x41\x04\x16\x00\x00\x00\x42", 8) << 4 << 0 << "AЖ";
    }
    void bytesToText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(G_BytesToText(bytes, 0, count, kind), text);
    }

    void textToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        // Writing kinds are 1 IP, 2 MAC, 3 code page with NUL, 4 UTF-8 with NUL, 5 code page with
        // no terminator and 9 UTF-16 big-endian with a zero unit; the result is 0 for kinds 1 to
        // 3, -1 with nothing written on bad input, and otherwise the length written, counted in
        // units for UTF-16 (3 for 6 bytes).
        QTest::newRow("1 ip") << "192.168.1.20" << 1 << QByteArray("\xC0\xA8\x01\x14", 4) << 0;
        QTest::newRow("1 out of range") << "1.2.3.300" << 1 << QByteArray() << -1;
        QTest::newRow("2 mac") << "00-1A-2B-3C-4D-5E" << 2 << QByteArray("\x00\x1A\x2B\x3C\x4D\x5E", 6) << 0;
        QTest::newRow("2 not hex") << "00-1G" << 2 << QByteArray() << -1;
        QTest::newRow("3 with NUL") << "José" << 3 << QByteArray("Jos\xE9\0", 5) << 0;
        QTest::newRow("4 utf-8 with NUL") << "José" << 4 << QByteArray("Jos\xC3\xA9\0", 6) << 6;
        QTest::newRow("5 no terminator") << "Ann" << 5 << QByteArray("Ann", 3) << 3;
        QTest::newRow("utf-16 with NUL") << "AЖ" << 9 << QByteArray("\x00\x41\x04\x16\x00\x00", 6) << 3;
        // Empty text with kind 4 writes two zero bytes and returns 0.
        QTest::newRow("empty text") << "" << 4 << QByteArray("\0\0", 2) << 0;
    }
    void textToBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        // The one marker byte must survive a write at offset 1.
        QByteArray buffer("#", 1);
        QCOMPARE(G_TextToBytes(text, buffer, 1, kind), result);
        QCOMPARE(buffer.mid(1), bytes);
    }

    // Code page 0 is Windows-1252, whose bytes 0x80 to 0x9F are letters and quotes where
    // ISO-8859-1 has control characters.
    void windows1252NotLatin1_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("euro") << QByteArray("\x80 5", 3) << QStringLiteral("€ 5");
        QTest::newRow("ellipsis") << QByteArray("a\x85", 2) << QStringLiteral("a…");
        QTest::newRow("S caron") << QByteArray("\x8Akoda", 5) << QStringLiteral("Škoda");
        QTest::newRow("OE ligature") << QByteArray("\x8Cuvre", 5) << QStringLiteral("Œuvre");
        QTest::newRow("curly quotes") << QByteArray("\x91" "a\x92 \x93" "b\x94", 7) << QStringLiteral("‘a’ “b”");
        QTest::newRow("dashes") << QByteArray("1\x96" "2\x97" "3", 5) << QStringLiteral("1–2—3");
        QTest::newRow("z caron, Y diaeresis") << QByteArray("\x9E\x9F", 2) << QStringLiteral("žŸ");
    }
    void windows1252NotLatin1()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Kind 4 reads the whole field back, since none of these bytes is NUL.
        QCOMPARE(G_BytesToText(bytes, 0, static_cast<int>(bytes.size()), 4), text);
        QByteArray written;
        // Kind 5 writes exactly one byte per character and returns that count.
        QCOMPARE(G_TextToBytes(text, written, 0, 5), static_cast<int>(bytes.size()));
        QCOMPARE(written, bytes);
        written.clear();
        G_TextToBytes(text, written, 0, 3);
        // Kind 3 writes the same bytes plus a closing NUL.
        QCOMPARE(written, bytes + '\0');
    }

    void codePageFromLanguage()
    {
        G_PageCode = 1251;
        QByteArray buffer;
        // With G_PageCode at 1251 each Cyrillic letter takes one byte and reads back unchanged.
        G_TextToBytes(QStringLiteral("Иван"), buffer, 0, 5);
        QCOMPARE(buffer, QByteArray("\xC8\xE2\xE0\xED", 4));
        QCOMPARE(G_BytesToText(buffer, 0, 4, 4), QStringLiteral("Иван"));
        G_PageCode = 0;
        buffer.clear();
        G_TextToBytes(QStringLiteral("Иa"), buffer, 0, 5); // not in Windows-1252
        // The character the code page cannot hold becomes '?', still one byte per character.
        QCOMPARE(buffer, QByteArray("?a"));
    }
};

QTEST_GUILESS_MAIN(TestByteFields)
#include "tst_bytefields.moc"
