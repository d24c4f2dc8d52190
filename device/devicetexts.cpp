/*
 * Maps each DeviceText to a key and an English default in one static table, and fetches the
 * translated text from the language file's DeviceMsg section by that key. Failure texts take a
 * second step: a DeviceFailure is mapped to the DeviceText of the same name, and
 * G_DeviceFailureText fills in or appends the details the failure carries. The same table feeds
 * G_DeviceTextDefaults, so a value added to the enum needs a row here to be looked up or shipped.
 */
#include "devicetexts.h"

#include "language.h"

namespace {

struct TextInfo
{
    DeviceText text;
    const char *key;
    const char *english;
};

// clang-format off
const TextInfo table[] = {
    {DeviceText::NotConnected, "NotConnected", "not connected"},
    {DeviceText::ConnectRefused, "ConnectRefused", "the terminal refused the connection"},
    {DeviceText::ConnectTimedOut, "ConnectTimedOut", "no terminal accepted the connection"},
    {DeviceText::NoAnswer, "NoAnswer", "no answer"},
    {DeviceText::ConnectionLost, "ConnectionLost", "the terminal closed the connection"},
    {DeviceText::NoFrame, "NoFrame", "the terminal sent no reply frame"},
    {DeviceText::TooLong, "TooLong", "the reply is too long"},
    {DeviceText::BadChecksum, "BadChecksum", "bad checksum"},
    {DeviceText::OtherReply, "OtherReply", "a reply to another request"},
    {DeviceText::ErrorStatus, "ErrorStatus", "error status %1"},
    {DeviceText::UnexpectedReply, "UnexpectedReply", "a reply that does not fit the request"},
    {DeviceText::NoUsbTerminal, "NoUsbTerminal", "no terminal answered on the USB drives"},
    {DeviceText::UsbDenied, "UsbDenied", "no access to the USB drives"},
    {DeviceText::Database, "Database", "the database refused"},
    {DeviceText::EmployeesSent, "EmployeesSent", "%1 employee(s) sent"},
    {DeviceText::NoneAssigned, "NoneAssigned", "no employee is assigned to this terminal"},
    {DeviceText::SkippedEntry, "SkippedEntry", "skipped, not a plain file on the drive:"},
    {DeviceText::InvalidField, "InvalidField", "%1 \"%2\" is not valid; nothing was sent."},
};
// clang-format on

const TextInfo &infoOf(DeviceText text)
{
    for (const TextInfo &info : table) {
        if (info.text == text)
            return info;
    }
    // A text with no row falls back to the first row, NotConnected.
    return table[0];
}

DeviceText textOf(DeviceFailure failure)
{
    switch (failure) {
    case DeviceFailure::ConnectRefused:
        return DeviceText::ConnectRefused;
    case DeviceFailure::ConnectTimedOut:
        return DeviceText::ConnectTimedOut;
    case DeviceFailure::NoAnswer:
        return DeviceText::NoAnswer;
    case DeviceFailure::ConnectionLost:
        return DeviceText::ConnectionLost;
    case DeviceFailure::NoFrame:
        return DeviceText::NoFrame;
    case DeviceFailure::TooLong:
        return DeviceText::TooLong;
    case DeviceFailure::BadChecksum:
        return DeviceText::BadChecksum;
    case DeviceFailure::OtherReply:
        return DeviceText::OtherReply;
    case DeviceFailure::ErrorStatus:
        return DeviceText::ErrorStatus;
    case DeviceFailure::UnexpectedReply:
        return DeviceText::UnexpectedReply;
    case DeviceFailure::NoUsbTerminal:
        return DeviceText::NoUsbTerminal;
    case DeviceFailure::UsbDenied:
        return DeviceText::UsbDenied;
    case DeviceFailure::Database:
        return DeviceText::Database;
    // None and NotConnected both give the not-connected text; G_DeviceFailureText returns early
    // for None and never reaches this case.
    case DeviceFailure::None:
    case DeviceFailure::NotConnected:
        break;
    }
    return DeviceText::NotConnected;
}

} // namespace

QString G_DeviceText(DeviceText text)
{
    const TextInfo &info = infoOf(text);
    // The English text is the default when the language file lacks the key.
    return G_ReadLngString(G_DeviceMsgSection, QString::fromLatin1(info.key), QString::fromLatin1(info.english));
}

QString G_DeviceFailureText(const TDeviceInfo &device)
{
    if (device.failure == DeviceFailure::None)
        return QString();
    QString text = G_DeviceText(textOf(device.failure));
    // The status fills %1, so status 1 reads "error status 1"; no detail is appended in this case.
    if (device.failure == DeviceFailure::ErrorStatus)
        return text.arg(device.stat.status);
    // The system's or the database's own words say what was refused and why.
    if (!device.failureDetail.isEmpty()
        && (device.failure == DeviceFailure::UsbDenied || device.failure == DeviceFailure::Database))
        text += QStringLiteral(": ") + device.failureDetail;
    return text;
}

QList<QPair<QString, QString>> G_DeviceTextDefaults()
{
    QList<QPair<QString, QString>> pairs;
    // The pairs come out in table order, one per row.
    for (const TextInfo &info : table)
        pairs.append({QString::fromLatin1(info.key), QString::fromLatin1(info.english)});
    return pairs;
}
