/*
 * Reads and writes the fields of binary frames: big-endian integers, and text in several encodings
 * chosen by a kind number. Every write goes through putBytes, which grows the buffer as needed.
 * Every read goes through slice, which cuts a field to the bytes present, so a short buffer yields
 * a shorter field rather than reading past the end.
 */
#include "bytefields.h"

#include "codepage.h"
#include "language.h"

#include <QStringList>

namespace {

// Pads with NUL bytes when growing. A 4-byte buffer written with 2 bytes at position 6 becomes 8
// bytes, with bytes 4 and 5 zero.
void putBytes(QByteArray &buffer, int position, const QByteArray &bytes)
{
    if (buffer.size() < position + bytes.size())
        buffer.resize(position + bytes.size(), '\0');
    std::copy(bytes.cbegin(), bytes.cend(), buffer.begin() + position);
}

// A start outside the buffer or a count of 0 gives an empty field. mid trims a count that runs
// past the end.
QByteArray slice(const QByteArray &bytes, int position, int count)
{
    if (position < 0 || position >= bytes.size() || count <= 0)
        return QByteArray();
    return bytes.mid(position, count);
}

// Hex parts are two uppercase digits, so byte 10 becomes "0A". Decimal parts have no padding.
QString joinedBytes(const QByteArray &bytes, const QString &separator, int base)
{
    QStringList parts;
    for (const char b : bytes) {
        const auto value = static_cast<quint8>(b);
        parts << (base == 16 ? QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper() : QString::number(value));
    }
    return parts.join(separator);
}

int putNumbers(const QString &text, QChar separator, int base, QByteArray &buffer, int position)
{
    QByteArray bytes;
    for (const QString &part : text.split(separator)) {
        bool ok = false;
        const uint value = part.trimmed().toUInt(&ok, base);
        if (!ok || value > 255)
            return -1;
        bytes.append(static_cast<char>(value));
    }
    putBytes(buffer, position, bytes);
    return 0;
}

} // namespace

// Writes the low count bytes, high first. Count 2 with value 0x1234 stores 0x12 then 0x34.
void G_PutBigEndian(QByteArray &buffer, int position, int count, quint32 value)
{
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    putBytes(buffer, position, bytes);
}

quint64 G_GetBigEndian(const QByteArray &bytes, int position, int count)
{
    quint64 value = 0;
    for (const char b : slice(bytes, position, count))
        value = (value << 8) | static_cast<quint8>(b);
    return value;
}

QString G_BytesToText(const QByteArray &bytes, int position, int count, int kind)
{
    // Kinds outside 1 to 5 count UTF-16 characters, so the field is count * 2 bytes.
    const QByteArray field = slice(bytes, position, kind > 5 || kind < 1 ? count * 2 : count);
    switch (kind) {
    case 1:
        return joinedBytes(field, QStringLiteral(" "), 16);
    case 2:
        return joinedBytes(field, QStringLiteral("-"), 16);
    case 3:
        return joinedBytes(field, QStringLiteral("."), 10);
    case 4: {
        const qsizetype nul = field.indexOf('\0');
        return G_DecodeCodePage(nul < 0 ? field : field.left(nul), G_PageCode);
    }
    case 5: {
        const qsizetype nul = field.indexOf('\0');
        return QString::fromUtf8(nul < 0 ? field : field.left(nul));
    }
    default: {
        QString text;
        for (qsizetype i = 0; i + 1 < field.size(); i += 2) {
            // High byte first. Bytes 0x00 0x41 give 'A'. A 0x0000 unit ends the text, and an odd
            // trailing byte is ignored.
            const char16_t unit = static_cast<char16_t>((static_cast<quint8>(field[i]) << 8) | static_cast<quint8>(field[i + 1]));
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
        return text;
    }
    }
}

int G_TextToBytes(const QString &text, QByteArray &buffer, int position, int kind)
{
    if (text.isEmpty()) {
        // Two NULs whatever the kind, enough to end the text for both single-byte and UTF-16
        // readers.
        putBytes(buffer, position, QByteArray(2, '\0'));
        return 0;
    }
    switch (kind) {
    case 1:
        return putNumbers(text, QLatin1Char('.'), 10, buffer, position);
    case 2:
        return putNumbers(text, QLatin1Char('-'), 16, buffer, position);
    case 3:
        putBytes(buffer, position, G_EncodeCodePage(text, G_PageCode) + '\0');
        return 0;
    case 4: {
        const QByteArray bytes = text.toUtf8() + '\0';
        putBytes(buffer, position, bytes);
        return bytes.size();
    }
    case 5: {
        const QByteArray bytes = G_EncodeCodePage(text, G_PageCode);
        putBytes(buffer, position, bytes);
        return bytes.size();
    }
    default: {
        // Caps the text at 2001 units plus the terminating NUL. "AB" becomes 3 units in 6 bytes
        // and returns 3.
        const QString units = text.left(2001) + QChar(0);
        QByteArray bytes;
        for (const QChar c : units) {
            bytes.append(static_cast<char>(c.unicode() >> 8));
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
        }
        putBytes(buffer, position, bytes);
        return units.size();
    }
    }
}
