#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One terminal that answered the LAN search (a row of the search-result table).
struct SearchResult
{
    int id = 0;
    qint64 devId = 0;
    QString devType;
    QString serson; // serial number
    QString ip;
    QString mask;
    QString gate;
    QString mac;
    QString serverIp;
    int port = 0;
    int lanMode = 0;
    QString sLanMode; // List7 item of lanMode modulo 2
    QString firVer;

    static constexpr int ReplySize = 74;
    // Decodes a search reply: exactly 74 bytes with reply code 0x82 at byte 5.
    static std::optional<SearchResult> parse(const QByteArray &datagram);
    // The 74-byte datagram a terminal answers with (for the stand-in terminal).
    QByteArray encode() const;
};
