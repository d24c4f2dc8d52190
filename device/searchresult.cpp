#include "searchresult.h"

#include "bytefields.h"
#include "frame.h"
#include "language.h"
#include "textfield.h"

std::optional<SearchResult> SearchResult::parse(const QByteArray &datagram)
{
    // Anything of another size, or with any reply code but 0x82 at byte 5, is not a search answer,
    // and the checksum is not checked.
    if (datagram.size() != ReplySize || static_cast<quint8>(datagram[5]) != (DeviceCommand::Search | 0x80))
        return std::nullopt;
    SearchResult r;
    r.devId = static_cast<qint64>(G_GetBigEndian(datagram, 1, 4));
    r.devType = G_BytesToText(datagram, 9, 10, 4);
    r.serson = G_BytesToText(datagram, 19, 16, 4);
    r.ip = G_BytesToText(datagram, 35, 4, 3);
    r.mask = G_BytesToText(datagram, 39, 4, 3);
    r.gate = G_BytesToText(datagram, 43, 4, 3);
    r.mac = G_BytesToText(datagram, 47, 6, 2);
    r.serverIp = G_BytesToText(datagram, 53, 4, 3);
    r.port = static_cast<int>(G_GetBigEndian(datagram, 57, 2));
    r.lanMode = static_cast<quint8>(datagram[59]);
    // When language list 7 is empty, built-in English labels are used.
    const QStringList modes = G_List(7).isEmpty() ? QStringList{QStringLiteral("Server Mode"), QStringLiteral("Client  Mode")} : G_List(7);
    // Only the low bit of the mode picks the label. For example, a mode of 3 shows item 1.
    r.sLanMode = modes.value(r.lanMode % 2);
    r.firVer = G_BytesToText(datagram, 60, 8, 4);
    return r;
}

QByteArray SearchResult::encode() const
{
    QByteArray payload(63, '\0');
    auto text = [&payload](const QString &value, int at, int size) {
        const QByteArray field = TextField::codePage(value, size);
        // A shorter text replaces only its own bytes, and the rest of the field keeps the zeros
        // the payload started with.
        payload.replace(at - 9, field.size(), field);
    };
    text(devType, 9, 10);
    text(serson, 19, 16);
    G_TextToBytes(ip, payload, 35 - 9, 1);
    G_TextToBytes(mask, payload, 39 - 9, 1);
    G_TextToBytes(gate, payload, 43 - 9, 1);
    G_TextToBytes(mac, payload, 47 - 9, 2);
    G_TextToBytes(serverIp, payload, 53 - 9, 1);
    G_PutBigEndian(payload, 57 - 9, 2, static_cast<quint32>(port));
    payload[59 - 9] = static_cast<char>(lanMode);
    text(firVer, 60, 8);
    // The frame is built with status 0 and the device number as its own.
    return buildReply(static_cast<quint32>(devId), DeviceCommand::Search, 0, payload);
}
