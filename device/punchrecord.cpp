/*
 * Converts a 14-byte punch of a record batch to and from a PunchRow. The layout is a 5-byte user
 * number, 4 bytes of seconds since the terminal epoch, a back code byte, a check type byte whose
 * bit 7 carries the open-door flag, and a 2-byte work code.
 */
#include "punchrecord.h"

#include "bytefields.h"
#include "frame.h"

namespace {
const DateTimeValue terminalEpoch = DateTimeValue::fromDate(QDate(2000, 1, 2));
}

DateTimeValue PunchRecord::timeFromSeconds(quint32 seconds)
{
    return terminalEpoch.addSecs(seconds);
}

quint32 PunchRecord::secondsFromTime(const DateTimeValue &time)
{
    // The difference is in milliseconds and the division drops the fraction, so only whole seconds
    // go to the terminal.
    return static_cast<quint32>((time.msecs() - terminalEpoch.msecs()) / 1000);
}

PunchRecord PunchRecord::decode(const QByteArray &bytes, int offset)
{
    PunchRecord record;
    record.userId = static_cast<qint64>(G_GetBigEndian(bytes, offset, 5));
    record.checkTime = timeFromSeconds(static_cast<quint32>(G_GetBigEndian(bytes, offset + 5, 4)));
    record.backCode = static_cast<int>(G_GetBigEndian(bytes, offset + 9, 1));
    record.checkType = static_cast<int>(G_GetBigEndian(bytes, offset + 10, 1));
    // checkType keeps bit 7 as read, and encode ORs the flag back in, so a decoded record encodes
    // to the same byte.
    record.openDoor = (record.checkType & 0x80) != 0;
    record.workCode = static_cast<int>(G_GetBigEndian(bytes, offset + 11, 2));
    return record;
}

QByteArray PunchRecord::encode() const
{
    QByteArray bytes = userNumberBytes(userId);
    // The first 5 bytes hold the user number, and the resize zero-fills up to the 14-byte size
    // before the other fields are written over it.
    bytes.resize(Size, '\0');
    G_PutBigEndian(bytes, 5, 4, secondsFromTime(checkTime));
    G_PutBigEndian(bytes, 9, 1, static_cast<quint32>(backCode));
    G_PutBigEndian(bytes, 10, 1, static_cast<quint32>(checkType | (openDoor ? 0x80 : 0)));
    G_PutBigEndian(bytes, 11, 2, static_cast<quint32>(workCode));
    return bytes;
}
