/*
 * Converts an employee to and from the 40-byte record of user batches. The record holds a 5-byte
 * code, a 3-byte password field, a 4-byte card number, a 20-byte UTF-16 name and seven small
 * fields. The password field stores its digit count in the top 4 bits and its value in the low 20,
 * so leading zeros survive, and all ones means no password. A card of all ones means no card, and
 * encode returns nothing when the password or card text cannot be stored.
 */
#include "userrecord.h"

#include "bytefields.h"
#include "frame.h"
#include "textfield.h"

namespace {

constexpr quint32 noPassword = 0xFFFFFF;
constexpr quint32 noCard = 0xFFFFFFFF;

QString decodePassword(quint32 field)
{
    // These are the top 4 of the field's 24 bits, so the no-password value 0xFFFFFF gives 15.
    const quint32 digits = field >> 20;
    if (digits == 15)
        return QString();
    // The value is padded with zeros to the stored digit count. For example, the field 0x30002A
    // gives 3 digits of 42, which is "042".
    return QStringLiteral("%1").arg(field & 0xFFFFF, static_cast<int>(digits), 10, QLatin1Char('0'));
}

} // namespace

UserRecord UserRecord::decode(const QByteArray &bytes, int offset)
{
    UserRecord user;
    user.userCode = static_cast<qint64>(G_GetBigEndian(bytes, offset, 5));
    user.password = decodePassword(static_cast<quint32>(G_GetBigEndian(bytes, offset + 5, 3)));
    const auto card = static_cast<quint32>(G_GetBigEndian(bytes, offset + 8, 4));
    // 0xFFFFFFFF is the no-card value and reads back as an empty text.
    user.cardNumber = card == noCard ? QString() : QString::number(card);
    // The name takes NameUnits UTF-16 units, which is bytes 12 to 31.
    user.name = G_BytesToText(bytes, offset + 12, NameUnits, 0);
    user.deptId = static_cast<int>(G_GetBigEndian(bytes, offset + 32, 1));
    user.groupId = static_cast<int>(G_GetBigEndian(bytes, offset + 33, 1));
    user.attType = static_cast<int>(G_GetBigEndian(bytes, offset + 34, 1));
    user.fingerMask = static_cast<int>(G_GetBigEndian(bytes, offset + 35, 2));
    user.hpwd = static_cast<int>(G_GetBigEndian(bytes, offset + 37, 1));
    user.keep = static_cast<int>(G_GetBigEndian(bytes, offset + 38, 1));
    user.other = static_cast<int>(G_GetBigEndian(bytes, offset + 39, 1));
    return user;
}

std::optional<QByteArray> UserRecord::encode() const
{
    QByteArray bytes = userNumberBytes(userCode);
    // The zero fill leaves a shorter name followed by a zero unit, and every field not written
    // below stays zero.
    bytes.resize(Size, '\0');

    quint32 passwordField = noPassword;
    const QString pwd = password.trimmed();
    if (!pwd.isEmpty()) {
        bool ok = false;
        const uint value = pwd.toUInt(&ok, 10);
        // The field has 4 bits for the number of digits and 20 for the value.
        if (!ok || pwd.size() > 14 || value > 0xFFFFF)
            return std::nullopt;
        // For example, "0042" gives a value of 42 and a length of 4, which is 0x40002A. Because of
        // the length limit above, the count never reaches 15, the no-password marker.
        passwordField = (value | (static_cast<quint32>(pwd.size()) << 20)) & 0xFFFFFF;
    }
    G_PutBigEndian(bytes, 5, 3, passwordField);

    quint32 cardField = noCard;
    // "-1" is how the employee screen writes "no card", as an empty text is.
    if (!cardNumber.trimmed().isEmpty() && cardNumber.trimmed() != QLatin1String("-1")) {
        bool ok = false;
        const qlonglong value = cardNumber.trimmed().toLongLong(&ok, 10);
        // The card must lie between 0 and 4294967295.
        if (!ok || value < 0 || value > 0xFFFFFFFFLL)
            return std::nullopt;
        cardField = static_cast<quint32>(value);
    }
    G_PutBigEndian(bytes, 8, 4, cardField);

    // The name field holds 10 UTF-16 units, with a zero unit after a shorter name.
    const QByteArray nameField = TextField::utf16(name, NameUnits);
    // The name is cut to 10 whole units, so at most 20 bytes are replaced and the record stays 40
    // bytes long.
    bytes.replace(12, nameField.size(), nameField);
    G_PutBigEndian(bytes, 32, 1, static_cast<quint32>(deptId));
    G_PutBigEndian(bytes, 33, 1, static_cast<quint32>(groupId));
    G_PutBigEndian(bytes, 34, 1, static_cast<quint32>(attType));
    G_PutBigEndian(bytes, 35, 2, static_cast<quint32>(fingerMask));
    G_PutBigEndian(bytes, 37, 1, static_cast<quint32>(hpwd));
    G_PutBigEndian(bytes, 38, 1, static_cast<quint32>(keep));
    G_PutBigEndian(bytes, 39, 1, static_cast<quint32>(other));
    return bytes;
}
