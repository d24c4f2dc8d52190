/*
 * Builds and checks the byte frames exchanged with terminals. A request is the start marker, a
 * 4-byte device number, the command, a 2-byte payload length, the payload and a CRC-16 stored low
 * byte first. A reply adds a status byte after the command, so its length field sits at bytes 7
 * and 8 and its payload starts at byte 9. checkReply judges a buffer that grows byte by byte, and
 * parseReply is meant only for a buffer it called Complete.
 */
#include "frame.h"

#include "bytefields.h"
#include "crc16.h"

namespace {

void appendChecksum(QByteArray &frame)
{
    // The checksum covers every byte already in the frame, the start marker included, and its two
    // bytes are appended after them.
    const std::uint16_t crc = Crc16(frame, static_cast<int>(frame.size()));
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
}

} // namespace

QByteArray buildRequest(quint32 deviceNumber, quint8 command, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + RequestOverhead);
    frame.append(static_cast<char>(FrameStart));
    // The frame holds only the start marker here, so offset 1 is its end and the number fills
    // bytes 1 to 4, with the command following at byte 5.
    G_PutBigEndian(frame, 1, 4, deviceNumber);
    frame.append(static_cast<char>(command));
    // The length goes into bytes 6 and 7. For example, a 30-byte payload gives 00 1E, and the
    // whole request is 30 + RequestOverhead = 40 bytes.
    G_PutBigEndian(frame, 6, 2, static_cast<quint32>(payload.size()));
    frame.append(payload);
    appendChecksum(frame);
    return frame;
}

void BuildFrame(TDeviceInfo &device, const QByteArray &payload)
{
    device.stat.request = buildRequest(static_cast<quint32>(device.set.deviceNumber), static_cast<quint8>(device.stat.command), payload);
}

int announcedReplyLength(const QByteArray &bytes)
{
    // The length field ends at byte 8, so fewer than 9 bytes cannot announce a length yet.
    if (bytes.size() < 9)
        return -1;
    // The announced payload length plus ReplyOverhead gives the whole frame. For example, a
    // 14-byte payload announces 25 bytes.
    return static_cast<int>(G_GetBigEndian(bytes, 7, 2)) + ReplyOverhead;
}

ReplyState checkReply(const QByteArray &bytes)
{
    const int length = announcedReplyLength(bytes);
    if (length < 0)
        return ReplyState::Incomplete;
    // This is tested before the size check, so a length the buffer can never hold is reported at
    // once instead of staying Incomplete forever.
    if (length > ReplyBufferSize)
        return ReplyState::TooLong;
    if (bytes.size() < length)
        return ReplyState::Incomplete;
    // The checksum covers the announced length minus its last two bytes, and any bytes gathered
    // past the announced length are ignored.
    const std::uint16_t crc = Crc16(bytes, length - 2);
    const auto low = static_cast<quint8>(bytes[length - 2]);
    const auto high = static_cast<quint8>(bytes[length - 1]);
    if (low != (crc & 0xFF) || high != (crc >> 8))
        return ReplyState::BadChecksum;
    return ReplyState::Complete;
}

ReplyFrame parseReply(const QByteArray &bytes)
{
    ReplyFrame reply;
    reply.answeringNumber = static_cast<quint32>(G_GetBigEndian(bytes, 1, 4));
    reply.replyCode = static_cast<quint8>(bytes[5]);
    reply.status = static_cast<quint8>(bytes[6]);
    // The payload is the N bytes after the 9-byte header, where N is the announced length minus
    // the overhead.
    reply.payload = bytes.mid(9, announcedReplyLength(bytes) - ReplyOverhead);
    return reply;
}

QByteArray userNumberBytes(qint64 userCode)
{
    QByteArray bytes;
    // Byte 0 takes bits 32 to 39 and bytes 1 to 4 take the low 32 bits. For example, 0x0100000002
    // gives 01 00 00 00 02.
    G_PutBigEndian(bytes, 0, 1, static_cast<quint32>(userCode >> 32));
    G_PutBigEndian(bytes, 1, 4, static_cast<quint32>(userCode & 0xFFFFFFFF));
    return bytes;
}

QByteArray buildReply(quint32 deviceNumber, quint8 command, quint8 status, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + ReplyOverhead);
    frame.append(static_cast<char>(FrameStart));
    G_PutBigEndian(frame, 1, 4, deviceNumber);
    // The reply code is the command with bit 7 set. For example, Search 0x02 answers as 0x82,
    // which is what SearchResult::parse looks for.
    frame.append(static_cast<char>(command | 0x80));
    frame.append(static_cast<char>(status));
    G_PutBigEndian(frame, 7, 2, static_cast<quint32>(payload.size()));
    frame.append(payload);
    appendChecksum(frame);
    return frame;
}
