// Finding terminals on the LAN and setting their network parameters by broadcast.

#include "dmdevice.h"

#include "bytefields.h"
#include "frame.h"
#include "settings.h"
#include "textfield.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QThread>
#include <QUdpSocket>

namespace {

// Network payload of SetNetByUdp, 57 bytes in all. Bytes 0 to 33 come from FillNetPayload, 34 to
// 44 hold the user and 45 to 56 the password.
constexpr int NetPayloadSize = 57;
// Length of the terminal's answer to a settings datagram. DeviceSearchUDPRead tells it apart from
// a search reply by size alone.
constexpr int SettingReplySize = 11;
// SetNetByUdp waits through at most 51 polls of about 100 ms each, roughly five seconds, for that
// answer.
constexpr int AnswerPolls = 51;
constexpr int PollMs = 100;

// QByteArray::replace with a length equal to the new bytes overwrites in place, so the payload
// keeps its size.
void putText(QByteArray &payload, int at, int fieldSize, const QString &text)
{
    // Each text keeps its zero byte inside its field; an empty one is two zero bytes.
    const QByteArray field = text.isEmpty() ? QByteArray(2, '\0') : TextField::codePage(text, fieldSize - 1) + '\0';
    payload.replace(at, field.size(), field);
}

} // namespace

QString TDMdevice::searchTarget() const
{
    // A broadcast address kept on the object wins over the one in the settings.
    return m_searchBroadcast.isEmpty() ? G_ReadSettingText(SettingKey::SearchBroadcast) : m_searchBroadcast;
}

bool TDMdevice::searchIsOn() const
{
    return m_search->state() == QAbstractSocket::BoundState;
}

// Closing also returns false, so false alone does not tell a failed start from a stop. Each start
// forgets earlier results, and the socket is bound only once and reused by later starts. True
// means the whole search datagram went out, not that any terminal answered.
bool TDMdevice::StartSearch(bool on)
{
    if (!on) {
        m_search->close();
        return false;
    }
    kbmSRdevice.clear();
    emit searchResultsChanged();
    if (!searchIsOn()) {
        const auto localPort = static_cast<quint16>(G_ReadSettingInteger(SettingKey::SearchLocalPort));
        // ShareAddress and ReuseAddressHint let other sockets bind the same local port.
        if (!m_search->bind(QHostAddress::AnyIPv4, localPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            return false;
    }
    m_search->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QByteArray request = buildRequest(0, DeviceCommand::Search, QByteArray());
    const QHostAddress target(searchTarget());
    const auto port = static_cast<quint16>(G_ReadSettingInteger(SettingKey::SearchPort));
    return m_search->writeDatagram(request, target, port) == request.size();
}

void TDMdevice::readSearchDatagrams()
{
    while (m_search->hasPendingDatagrams()) {
        // Each buffer is sized to the waiting datagram so it is read whole. A read error ends the
        // loop and leaves the rest queued.
        QByteArray datagram(static_cast<int>(m_search->pendingDatagramSize()), '\0');
        if (m_search->readDatagram(datagram.data(), datagram.size()) < 0)
            break;
        DeviceSearchUDPRead(datagram);
    }
}

void TDMdevice::DeviceSearchUDPRead(const QByteArray &datagram)
{
    // A search reply carries the request's command with bit 7 set at byte 5. An 11-byte datagram
    // counts only while SetNetByUdp waits with tag 1: byte 6 zero with the matching command gives
    // 10, anything else gives 9, and both are above 8, which ends that wait.
    if (datagram.size() == SearchResult::ReplySize && static_cast<quint8>(datagram[5]) == (DeviceCommand::Search | 0x80)) {
        ParseSearchReply(datagram);
    } else if (datagram.size() == SettingReplySize && m_searchTag == 1) {
        const bool accepted = static_cast<quint8>(datagram[5]) == (DeviceCommand::SetNetByUdp | 0x80) && datagram[6] == 0;
        m_searchTag = accepted ? 10 : 9;
    }
}

void TDMdevice::ParseSearchReply(const QByteArray &datagram)
{
    // Replies that arrive after the search was closed are dropped.
    if (!searchIsOn())
        return;
    const auto row = SearchResult::parse(datagram);
    if (!row)
        return;
    // A terminal that answers twice, or answers a repeated search, is listed once, matched by its
    // MAC text.
    for (const SearchResult &existing : std::as_const(kbmSRdevice)) {
        if (existing.mac == row->mac)
            return;
    }
    kbmSRdevice << *row;
    emit searchResultsChanged();
}

bool TDMdevice::FillNetPayload(QByteArray &payload, const SearchResult &row)
{
    // A shorter buffer is padded with zeros first, so every write below lands inside it.
    if (payload.size() < NetPayloadSize)
        payload.resize(NetPayloadSize, '\0');
    // A part that is not a number would leave zeros in the field and make the terminal
    // unreachable.
    const struct
    {
        const QString &text;
        int at;
        int size;
        int kind;
    } fields[] = {{row.ip, 0, 4, 1}, {row.mask, 4, 4, 1}, {row.gate, 8, 4, 1}, {row.mac, 12, 6, 2}, {row.serverIp, 18, 4, 1}};
    // Each field is converted on its own; a failed one is left as it was and only clears the
    // result.
    bool whole = true;
    for (const auto &field : fields) {
        QByteArray bytes;
        if (G_TextToBytes(field.text, bytes, 0, field.kind) != 0 || bytes.size() != field.size)
            whole = false;
        else
            payload.replace(field.at, field.size, bytes);
    }
    // The port goes at 22 and 23 and the device id at 25 to 28, both big-endian, with the LAN mode
    // at 24 and bytes 29 to 33 zeroed. The final resize drops anything past byte 57 of a longer
    // buffer.
    G_PutBigEndian(payload, 22, 2, static_cast<quint32>(row.port));
    payload[24] = static_cast<char>(row.lanMode);
    G_PutBigEndian(payload, 25, 4, static_cast<quint32>(row.devId));
    payload.replace(29, 5, QByteArray(5, '\0'));
    payload.resize(NetPayloadSize);
    // A port outside 0..65535 makes the result false.
    return whole && row.port >= 0 && row.port <= 0xFFFF;
}

// Returns 0 when the search socket is closed or the settings do not convert, 10 or 9 from the
// terminal's answer, and 2 when no answer came in time.
int TDMdevice::SetNetByUdp(const SearchResult &row, const QString &user, const QString &password)
{
    if (!searchIsOn())
        return 0;
    QByteArray payload(NetPayloadSize, '\0');
    if (!FillNetPayload(payload, row))
        return 0;
    // Tag 1 must be set before sending, so that DeviceSearchUDPRead accepts the 11-byte answer.
    m_searchTag = 1;
    putText(payload, 34, 11, user);
    putText(payload, 45, 12, password);
    const QByteArray request = buildRequest(0, DeviceCommand::SetNetByUdp, payload);
    const QHostAddress target(searchTarget());
    m_search->writeDatagram(request, target, static_cast<quint16>(G_ReadSettingInteger(SettingKey::SearchPort)));
    for (int poll = 0; poll < AnswerPolls; ++poll) {
        if (m_searchTag > 8) {
            const int answer = m_searchTag;
            m_searchTag = 0;
            return answer;
        }
        // Events are handled here so the answer datagram can be read while this call waits.
        QCoreApplication::processEvents();
        if (m_searchTag <= 8)
            QThread::msleep(PollMs);
    }
    // With the tag back at 0, a late 11-byte answer is ignored by DeviceSearchUDPRead.
    m_searchTag = 0;
    return 2;
}
