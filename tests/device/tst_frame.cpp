/*
 * Checks the frame layer end to end: the CRC-16 routine and its lookup table, the byte layout of
 * request frames, and how checkReply sorts raw replies into states before parseReply splits a
 * complete one.
 */
#include "crc16.h"
#include "frame.h"

#include <QTest>

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    void checksum()
    {
        // The check value over the nine ASCII digits and the four table entries below pin the
        // exact CRC variant, so any change to it fails here.
        QCOMPARE(Crc16(QByteArray("123456789"), 9), std::uint16_t(0x6F91));
        QCOMPARE(crc16Table()[1], std::uint16_t(0x1189));
        QCOMPARE(crc16Table()[2], std::uint16_t(0x2312));
        QCOMPARE(crc16Table()[3], std::uint16_t(0x329B));
        QCOMPARE(crc16Table()[255], std::uint16_t(0x0F78));
        QCOMPARE(Crc16(QByteArray("123456789xyz"), 9), std::uint16_t(0x6F91)); // only `count` bytes
    }

    void requestWithoutPayloadIsTenBytes()
    {
        TDeviceInfo device;
        device.set.deviceNumber = 0x01020304;
        device.stat.command = 0x3C;
        BuildFrame(device, QByteArray());
        const QByteArray &frame = device.stat.request;
        // Ten bytes: start byte, device number high byte first, command, a two-byte payload
        // length, then the checksum of the first eight bytes, low byte first.
        QCOMPARE(frame.size(), 10);
        QCOMPARE(frame.left(8), QByteArray("\xA5\x01\x02\x03\x04\x3C\x00\x00", 8));
        const std::uint16_t crc = Crc16(frame, 8);
        QCOMPARE(quint8(frame[8]), quint8(crc & 0xFF)); // low byte first
        QCOMPARE(quint8(frame[9]), quint8(crc >> 8));

        // Two payload bytes set the length field to 00 02 and follow it directly, so the frame
        // grows from 10 to 12 bytes.
        const QByteArray withPayload = buildRequest(7, 0x40, QByteArray("\x02\x19", 2));
        QCOMPARE(withPayload.size(), 12);
        QCOMPARE(withPayload.mid(6, 4), QByteArray("\x00\x02\x02\x19", 4));
    }

    void replyAcceptance_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("accepted"); // for a request with command 0x3C
        // A reply to command 0x3C counts as accepted only when its code is 0xBC and its status
        // byte is 0; the rest of the frame must still be Complete.
        QTest::newRow("0xBC status 0") << buildReply(1, 0x3C, 0, QByteArray(18, '\1')) << int(ReplyState::Complete) << true;
        QTest::newRow("0xBC status 1") << buildReply(1, 0x3C, 1, QByteArray()) << int(ReplyState::Complete) << false;
        QTest::newRow("0xBD") << buildReply(1, 0x3D, 0, QByteArray()) << int(ReplyState::Complete) << false;
        QTest::newRow("empty payload is 11 bytes") << buildReply(1, 0x3C, 0, QByteArray()) << int(ReplyState::Complete) << true;
        QByteArray bad = buildReply(1, 0x3C, 0, QByteArray(3, '\7'));
        // One flipped bit near the end leaves the length intact, so the state must be BadChecksum
        // rather than Incomplete.
        bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 1);
        QTest::newRow("bad checksum") << bad << int(ReplyState::BadChecksum) << false;
        QTest::newRow("header only") << buildReply(1, 0x3C, 0, QByteArray(5, 'x')).left(12) << int(ReplyState::Incomplete) << false;
        // A 589-byte payload plus the 11 bytes of overhead is 600 bytes and still fits; 590 gives
        // 601 and is TooLong.
        QTest::newRow("larger than the buffer") << buildReply(1, 0x3C, 0, QByteArray(590, 'x')) << int(ReplyState::TooLong) << false;
        QTest::newRow("largest that fits") << buildReply(1, 0x3C, 0, QByteArray(589, 'x')) << int(ReplyState::Complete) << true;
    }
    void replyAcceptance()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, state);
        QFETCH(bool, accepted);
        QCOMPARE(int(checkReply(reply)), state);
        if (state != int(ReplyState::Complete))
            return;
        const ReplyFrame frame = parseReply(reply);
        QCOMPARE(frame.payload.size(), reply.size() - ReplyOverhead);
        QCOMPARE(frame.replyCode == 0xBC && frame.status == 0, accepted);
    }
};

QTEST_GUILESS_MAIN(TestFrame)
#include "tst_frame.moc"
