/*
 * Checks the fixed-size punch and user records byte by byte: decoding hand-built bytes, encoding
 * the result back unchanged, and refusing values the fields cannot hold.
 */
#include "punchrecord.h"
#include "userrecord.h"

#include <QTest>

class TestRecords : public QObject
{
    Q_OBJECT

private:
    // Builds a 14-byte punch: 5-byte employee number, 4-byte seconds high byte first, back code 7,
    // the type byte, work code 01 02 and a final zero byte.
    static QByteArray punchBytes(quint32 seconds, quint8 type)
    {
        QByteArray bytes("\x00\x00\x00\x30\x39", 5); // employee 12345
        bytes += QByteArray(4, '\0');
        bytes[5] = static_cast<char>(seconds >> 24);
        bytes[6] = static_cast<char>(seconds >> 16);
        bytes[7] = static_cast<char>(seconds >> 8);
        bytes[8] = static_cast<char>(seconds);
        bytes += QByteArray("\x07", 1);
        bytes += static_cast<char>(type);
        bytes += QByteArray("\x01\x02\x00", 3);
        return bytes;
    }

private slots:
    void punches_data()
    {
        QTest::addColumn<quint32>("seconds");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("checkType");
        QTest::addColumn<bool>("openDoor");
        // Time 0 prints as midnight of the base day, 3600 one hour later and 86399 as that day's
        // last second, so seconds count from that midnight.
        QTest::newRow("time 0") << 0u << 0x01 << "2000-01-02 00:00:00" << 1 << false;
        QTest::newRow("time 3600") << 3600u << 0x00 << "2000-01-02 01:00:00" << 0 << false;
        // Type 0x81 has its top bit set: openDoor turns true, while checkType keeps the whole
        // byte, 129 rather than 1.
        QTest::newRow("open-door bit") << 86399u << 0x81 << "2000-01-02 23:59:59" << 129 << true;
        // A count near the top of the range must still decode to the exact second and encode back
        // to the same four bytes.
        QTest::newRow("far seconds stay exact") << 848016123u << 0x01 << "2026-11-16 00:02:03" << 1 << false;
    }
    void punches()
    {
        QFETCH(quint32, seconds);
        QFETCH(int, type);
        QFETCH(QString, time);
        QFETCH(int, checkType);
        QFETCH(bool, openDoor);
        // Two junk bytes in front check that decode reads from its offset argument and not from 0.
        const QByteArray bytes = QByteArray("xx") + punchBytes(seconds, static_cast<quint8>(type));
        const PunchRecord punch = PunchRecord::decode(bytes, 2);
        QCOMPARE(punch.userId, 12345);
        QCOMPARE(punch.checkTime.toDbText(), time);
        QCOMPARE(punch.checkType, checkType);
        QCOMPARE(punch.openDoor, openDoor);
        QCOMPARE(punch.backCode, 7);
        QCOMPARE(punch.workCode, 0x0102);
        QCOMPARE(punch.encode(), bytes.mid(2));
    }

    void users_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("passwordField");
        QTest::addColumn<QByteArray>("cardField");
        QTest::addColumn<QString>("nameBack");
        // The password field holds the digit count in its top four bits and the value in the low
        // twenty: 0123 is count 4 and 0x07B, so 40 00 7B, which keeps the leading zero.
        QTest::newRow("leading zeros kept") << "0123" << "" << "Ann" << QByteArray("\x40\x00\x7B", 3) << QByteArray("\xFF\xFF\xFF\xFF", 4) << "Ann";
        // 987654 is 0x0F1206 with count 6 on top, giving 6F 12 06; a card is four bytes high
        // first, so 42 is 00 00 00 2A.
        QTest::newRow("six digits above 16 bits") << "987654" << "42" << "Bob" << QByteArray("\x6F\x12\x06", 3)
                                                  << QByteArray("\x00\x00\x00\x2A", 4) << "Bob";
        // An empty password is three FF bytes and an empty card is four, and both decode back to
        // empty strings.
        QTest::newRow("no password, no card") << "" << "" << "Cy" << QByteArray("\xFF\xFF\xFF", 3) << QByteArray("\xFF\xFF\xFF\xFF", 4) << "Cy";
        QTest::newRow("twelve characters cut to ten") << "1" << "4294967294" << "Maximilianas" << QByteArray("\x10\x00\x01", 3)
                                                      << QByteArray("\xFF\xFF\xFF\xFE", 4) << "Maximilian";
    }
    void users()
    {
        QFETCH(QString, password);
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(QByteArray, passwordField);
        QFETCH(QByteArray, cardField);
        QFETCH(QString, nameBack);
        UserRecord user;
        user.userCode = 4242;
        user.password = password;
        user.cardNumber = card;
        user.name = name;
        user.deptId = 3;
        user.fingerMask = 0x0003;
        const auto bytes = user.encode();
        QVERIFY(bytes);
        // Every user record is 40 bytes: password at 5 to 7, card at 8 to 11 and the name from 12
        // in two-byte units, ten at most.
        QCOMPARE(bytes->size(), 40);
        QCOMPARE(bytes->mid(5, 3), passwordField);
        QCOMPARE(bytes->mid(8, 4), cardField);
        if (name.size() < 10) // a zero unit follows a shorter name
            QCOMPARE(bytes->mid(12 + 2 * name.size(), 2), QByteArray(2, '\0'));
        const UserRecord back = UserRecord::decode(*bytes, 0);
        QCOMPARE(back.userCode, 4242);
        QCOMPARE(back.password, password);
        QCOMPARE(back.cardNumber, card);
        QCOMPARE(back.name, nameBack);
        QCOMPARE(back.deptId, 3);
        QCOMPARE(back.fingerMask, 3);
    }

    void refusesWhatTheFieldsCannotHold_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("card");
        QTest::newRow("password not a number") << "12a" << "";
        // 1048576 is 2 to the 20, one past what twenty bits hold; 4294967296 is 2 to the 32.
        QTest::newRow("password above 20 bits") << "1048576" << "";
        QTest::newRow("card above 32 bits") << "" << "4294967296";
        QTest::newRow("card not a number") << "" << "A12";
    }
    void refusesWhatTheFieldsCannotHold()
    {
        QFETCH(QString, password);
        QFETCH(QString, card);
        UserRecord user;
        user.password = password;
        user.cardNumber = card;
        // Any field that cannot hold its value makes encode return nothing rather than a cut-down
        // record.
        QVERIFY(!user.encode());
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
