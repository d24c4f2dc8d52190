/*
 * Plays an attendance terminal on a byte-frame protocol. takeRequest cuts whole frames out of a
 * stream buffer, and handle checks each frame's start byte and checksum, logs it and answers it
 * from the TerminalState through answer(). handle then bends the reply bytes according to the
 * configured SimFaults. handleDatagram answers LAN search and network-setting datagrams. Every
 * public entry point takes the one mutex, and the private helpers expect it to be held already.
 * Record and user downloads keep cursors across calls, so a first batch restarts them and later
 * batches continue. Any change of state is written through changed() when a state path is set.
 */
#include "terminalsimulator.h"

#include "bytefields.h"
#include "crc16.h"
#include "frame.h"

namespace {

// Cuts or zero-fills bytes to exactly size. For example, 20 net bytes padded to 27 gain seven
// zeros, and 20 bytes padded to 16 lose their last four.
QByteArray padded(const QByteArray &bytes, int size)
{
    QByteArray result = bytes.left(size);
    result.append(QByteArray(size - result.size(), '\0'));
    return result;
}

} // namespace

TerminalSimulator::TerminalSimulator(TerminalState state)
    : m_state(std::move(state))
{
}

// The two length bytes sit at offsets 6 and 7, so 8 bytes must be present before the frame length
// is known. Until the whole frame has arrived, nullopt leaves the buffer in place so the caller
// can append more and try again.
std::optional<QByteArray> TerminalSimulator::takeRequest(QByteArray &buffer)
{
    // Bytes before the first start marker can never begin a frame. They are dropped here, and a
    // buffer without any marker is emptied completely.
    const qsizetype start = buffer.indexOf(static_cast<char>(FrameStart));
    if (start < 0) {
        buffer.clear();
        return std::nullopt;
    }
    buffer.remove(0, start);
    if (buffer.size() < 8)
        return std::nullopt;
    // The length field counts only the payload, so adding RequestOverhead gives the whole frame.
    // Only that many bytes are taken, and any following frame stays in the buffer.
    const int length = static_cast<int>(G_GetBigEndian(buffer, 6, 2)) + RequestOverhead;
    if (buffer.size() < length)
        return std::nullopt;
    const QByteArray frame = buffer.left(length);
    buffer.remove(0, length);
    return frame;
}

QByteArray TerminalSimulator::handle(const QByteArray &request)
{
    QMutexLocker lock(&m_mutex);
    // Frames too short to hold the header and checksum, or without the start marker, get no reply
    // at all.
    if (request.size() < RequestOverhead || static_cast<quint8>(request[0]) != FrameStart)
        return QByteArray();
    // The checksum covers everything but its own two trailing bytes, which hold the low byte first
    // and then the high byte.
    const std::uint16_t crc = Crc16(request, static_cast<int>(request.size()) - 2);
    if (static_cast<quint8>(request[request.size() - 2]) != (crc & 0xFF) || static_cast<quint8>(request[request.size() - 1]) != (crc >> 8))
        return QByteArray(); // a damaged request is not answered
    SimRequest parsed;
    parsed.deviceNumber = static_cast<quint32>(G_GetBigEndian(request, 1, 4));
    parsed.command = static_cast<quint8>(request[5]);
    // The payload is whatever lies between the header and the checksum. Its declared length is not
    // checked again here.
    parsed.payload = request.mid(8, request.size() - RequestOverhead);
    if (m_requests.size() >= 10000) // a long demo run must not grow without end
        m_requests.removeFirst();
    m_requests << parsed;
    // The request is logged before the silence fault is applied, so a test still sees what a
    // silent terminal received.
    if (parsed.command == m_faults.silentCommand)
        return QByteArray();

    quint8 status = 0;
    // answer() runs and changes the state even when the fail fault below then overrides the
    // status.
    const QByteArray payload = answer(parsed, status);
    // The counter only grows for the fail command, because of short-circuit evaluation. With
    // failCommandAfter 2, the first two such requests succeed and the third and every later one
    // carry status 1.
    if (parsed.command == m_faults.failCommand && ++m_failCommandSeen > m_faults.failCommandAfter)
        status = 1;
    // answerNumber lets a reply name a different device than the one configured, while the state
    // itself keeps its own number.
    QByteArray reply = buildReply(m_faults.answerNumber.value_or(m_state.deviceNumber), parsed.command, status, payload);
    if (parsed.command == m_faults.badChecksumCommand)
        reply[reply.size() - 1] = static_cast<char>(reply[reply.size() - 1] ^ 0x5A);
    const QByteArray noise = m_faults.trailingBytes > 0 ? QByteArray(m_faults.trailingBytes, '\x17') : QByteArray();
    QByteArray sent = reply + noise;
    // The repeated copy includes the trailing noise, so the output is reply, noise, reply, noise.
    if (m_faults.repeatReplies)
        sent += reply + noise;
    // Each reply to the stale command is sent after the one saved from the previous such request.
    // The first time, the saved reply is empty, so nothing extra goes out.
    if (parsed.command == m_faults.staleCommand) {
        sent.prepend(m_previousReply);
        m_previousReply = reply + noise;
    }
    // Stray bytes go in front of everything, including any prepended stale reply.
    if (m_faults.strayBytes > 0)
        sent.prepend(QByteArray(m_faults.strayBytes, '\x17'));
    return sent;
}

SearchResult TerminalSimulator::searchResult() const
{
    QMutexLocker lock(&m_mutex);
    return searchResultLocked();
}

// Expects the mutex to be held, so handleDatagram can call it while it already holds the lock. The
// netBlock offsets are IP 0–3, mask 4–7, MAC 8–13, gateway 14–17, server IP 18–21, LAN mode 22 and
// port 23–24.
SearchResult TerminalSimulator::searchResultLocked() const
{
    const QByteArray &net = m_state.netBlock;
    SearchResult r;
    r.devId = m_state.deviceNumber;
    r.devType = m_state.machineType;
    r.serson = m_state.serialNumber;
    r.ip = G_BytesToText(net, 0, 4, 3);
    r.mask = G_BytesToText(net, 4, 4, 3);
    r.mac = G_BytesToText(net, 8, 6, 2);
    r.gate = G_BytesToText(net, 14, 4, 3);
    r.serverIp = G_BytesToText(net, 18, 4, 3);
    r.lanMode = net.size() > 22 ? static_cast<quint8>(net[22]) : 0;
    // The port it is really served on, so that a terminal found by a search can be added.
    r.port = m_servedPort != 0 ? m_servedPort : static_cast<int>(G_GetBigEndian(net, 23, 2));
    r.firVer = G_BytesToText(m_state.firmware, 0, 8, 4);
    return r;
}

// A datagram carries the same header as a stream frame, but only its command, device number and
// payload are used. Search and network-setting commands are the only ones answered.
QByteArray TerminalSimulator::handleDatagram(const QByteArray &datagram)
{
    QMutexLocker lock(&m_mutex);
    if (datagram.size() < RequestOverhead || static_cast<quint8>(datagram[0]) != FrameStart)
        return QByteArray();
    const auto command = static_cast<quint8>(datagram[5]);
    const QByteArray payload = datagram.mid(8, datagram.size() - RequestOverhead);
    m_requests << SimRequest{static_cast<quint32>(G_GetBigEndian(datagram, 1, 4)), command, payload};
    if (command == m_faults.silentCommand)
        return QByteArray();
    if (command == DeviceCommand::Search)
        return searchResultLocked().encode();
    // The 57-byte setting holds IP 0–3, mask 4–7, gateway 8–11, target MAC 12–17, server IP 18–21,
    // port 22–23, LAN mode 24, user 34–44 and password 45–56.
    if (command != DeviceCommand::SetNetByUdp || payload.size() != 57)
        return QByteArray();
    // Only the terminal whose MAC address the setting names takes it.
    if (payload.mid(12, 6) != m_state.netBlock.mid(8, 6))
        return QByteArray();
    // Both credentials are compared as text with the state's user and password. A mismatch still
    // produces a reply, with status 1.
    const bool allowed = G_BytesToText(payload, 34, 11, 4) == m_state.user && G_BytesToText(payload, 45, 12, 4) == m_state.password;
    // When the fail command equals this command, the setting is not applied, but the reply status
    // still reflects only the credential check.
    if (allowed && m_faults.failCommand != command) {
        QByteArray &net = m_state.netBlock;
        net.replace(0, 4, payload.mid(0, 4));   // IP address
        net.replace(4, 4, payload.mid(4, 4));   // mask
        net.replace(14, 4, payload.mid(8, 4));  // gateway
        net.replace(18, 4, payload.mid(18, 4)); // server IP
        net.replace(23, 2, payload.mid(22, 2)); // port
        // The MAC bytes 8–13 and the last two netBlock bytes are never overwritten by a datagram
        // setting.
        net[22] = payload[24];
        changed();
    }
    QByteArray reply = buildReply(m_state.deviceNumber, command, allowed ? 0 : 1, QByteArray());
    return reply;
}

// Builds the reply payload for one parsed request and reports failure through status, which the
// caller starts at 0. Commands not listed here get status 1 and an empty payload.
QByteArray TerminalSimulator::answer(const SimRequest &request, quint8 &status)
{
    const QByteArray &p = request.payload;
    switch (request.command) {
    case DeviceCommand::GetSN:
        return padded(m_state.serialNumber.toLatin1(), 16);
    case DeviceCommand::GetFirmware:
        return padded(m_state.firmware, 16);
    case DeviceCommand::GetMachineType:
        return m_state.machineType.toLatin1();
    case DeviceCommand::GetNetPara:
        return padded(m_state.netBlock, 27);
    case DeviceCommand::SetNetPara:
        // A network setting must be a complete 27-byte block. Any other size is refused, and the
        // stored block is left as it was.
        if (p.size() != 27) {
            status = 1;
            return QByteArray();
        }
        m_state.netBlock = p;
        changed();
        return QByteArray();
    // Six counts, each written as three big-endian bytes: users, templates, users with a password,
    // users with a card number, all punches, and new punches.
    case DeviceCommand::GetCounts: {
        int passwords = 0;
        int cards = 0;
        int fresh = 0;
        for (const UserRecord &u : m_state.users) {
            passwords += u.password.isEmpty() ? 0 : 1;
            cards += u.cardNumber.isEmpty() ? 0 : 1;
        }
        for (const SimPunch &punch : m_state.punches)
            fresh += punch.isNew ? 1 : 0;
        const int values[] = {static_cast<int>(m_state.users.size()), static_cast<int>(m_state.templates.size()), passwords,
                              cards, static_cast<int>(m_state.punches.size()), fresh};
        QByteArray counts(18, '\0');
        for (int i = 0; i < 6; ++i)
            G_PutBigEndian(counts, i * 3, 3, static_cast<quint32>(values[i]));
        return counts;
    }
    case DeviceCommand::ReadRecordBatch:
        // The first payload byte selects the download mode and the second says how many records
        // are wanted. A missing byte counts as 0.
        return recordBatch(p.size() > 0 ? static_cast<quint8>(p[0]) : 0, p.size() > 1 ? static_cast<quint8>(p[1]) : 0);
    case DeviceCommand::ClearRecords: {
        const int mode = p.isEmpty() ? 0 : static_cast<quint8>(p[0]);
        // Mode 0 erases every punch. Any other mode only marks as read the punches handed out in
        // the running new-only download.
        if (mode == 0) {
            m_state.punches.clear();
        } else {
            for (int index : std::as_const(m_delivered)) {
                // This bounds check guards against punches that shrank after delivery, for example
                // through InitDevice or a replaced state.
                if (index < m_state.punches.size())
                    m_state.punches[index].isNew = false;
            }
        }
        // Both lists are emptied, so a later batch without a restarting mode yields no records
        // until a new first batch is requested.
        m_delivered.clear();
        m_recordCursor.clear();
        changed();
        return QByteArray();
    }
    case DeviceCommand::InitDevice:
        m_state.users.clear();
        m_state.templates.clear();
        m_state.punches.clear();
        changed();
        return QByteArray();
    case DeviceCommand::OpenDoor:
        return QByteArray();
    case DeviceCommand::ReadUserBatch:
        // Only a first byte equal to 1 restarts the user download from the first employee.
        return userBatch(p.size() > 0 && p[0] == 1, p.size() > 1 ? static_cast<quint8>(p[1]) : 0);
    case DeviceCommand::UploadUsers: {
        const int n = p.isEmpty() ? 0 : static_cast<quint8>(p[0]);
        // n is one byte, so at most 255 records can be announced. Beyond that, the payload must be
        // exactly the count byte plus n fixed-size records, or nothing is stored.
        if (n > UsersPerBatch || p.size() != 1 + n * UserRecord::Size) {
            status = 1;
            return QByteArray();
        }
        for (int k = 0; k < n; ++k) {
            const UserRecord user = UserRecord::decode(p, 1 + k * UserRecord::Size);
            bool replaced = false;
            for (UserRecord &existing : m_state.users) {
                // An upload replaces every stored employee with the same user code. An employee
                // that is not yet stored is appended.
                if (existing.userCode == user.userCode) {
                    existing = user;
                    replaced = true;
                }
            }
            if (!replaced)
                m_state.users << user;
        }
        changed();
        return QByteArray();
    }
    case DeviceCommand::DeleteUser: {
        // The user code is five big-endian bytes. Deleting also removes all templates of that
        // employee.
        const qint64 userCode = static_cast<qint64>(G_GetBigEndian(p, 0, 5));
        m_state.users.removeIf([userCode](const UserRecord &u) { return u.userCode == userCode; });
        m_state.templates.removeIf([userCode](const SimTemplate &t) { return t.userCode == userCode; });
        changed();
        return QByteArray();
    }
    case DeviceCommand::UploadFinger: {
        if (p.size() != 6 + TemplateSize) {
            status = 1;
            return QByteArray();
        }
        const qint64 userCode = static_cast<qint64>(G_GetBigEndian(p, 0, 5));
        const int finger = static_cast<quint8>(p[5]);
        // A new template replaces any earlier one for the same employee and finger, so each pair
        // is stored at most once.
        m_state.templates.removeIf([&](const SimTemplate &t) { return t.userCode == userCode && t.finger == finger; });
        m_state.templates << SimTemplate{userCode, finger, p.mid(6)};
        changed();
        return QByteArray();
    }
    case DeviceCommand::ReadFinger: {
        const qint64 userCode = static_cast<qint64>(G_GetBigEndian(p, 0, 5));
        const int finger = p.size() > 5 ? static_cast<quint8>(p[5]) : 0;
        for (const SimTemplate &t : std::as_const(m_state.templates)) {
            if (t.userCode == userCode && t.finger == finger)
                return t.data;
        }
        status = 1;
        return QByteArray();
    }
    default:
        status = 1;
        return QByteArray();
    }
}

// Modes 1 and 2 start a new download: mode 1 over all punches and mode 2 over new punches only.
// Any other mode continues from m_recordNext. Example: with extraRecords 2 and wanted 5, up to
// qMin(5, RecordsPerBatch) + 2 records are returned.
QByteArray TerminalSimulator::recordBatch(int mode, int wanted)
{
    if (mode == 1 || mode == 2) {
        m_recordCursor.clear();
        m_delivered.clear();
        // Only a new-only download records what it hands out, so ClearRecords can later mark
        // exactly those punches as read.
        m_newSession = mode == 2;
        for (int i = 0; i < m_state.punches.size(); ++i) {
            if (mode == 1 || m_state.punches.at(i).isNew)
                m_recordCursor << i;
        }
        m_recordNext = 0;
    }
    QByteArray payload(1, '\0');
    // Even when the batch is forced empty, the cursor stays where it is. The next batch after the
    // fault is lifted continues from there.
    if (m_faults.emptyBatches)
        return payload;
    int n = 0;
    while (n < qMin(wanted, RecordsPerBatch) + m_faults.extraRecords && m_recordNext < m_recordCursor.size()) {
        const int index = m_recordCursor.at(m_recordNext++);
        payload += m_state.punches.at(index).record.encode();
        if (m_newSession)
            m_delivered << index;
        ++n;
    }
    // The first byte is the number of records that follow, and each record is the encoded
    // PunchRecord.
    payload[0] = static_cast<char>(n);
    return payload;
}

QByteArray TerminalSimulator::userBatch(bool first, int wanted)
{
    if (first)
        m_userNext = 0;
    QByteArray payload(1, '\0');
    if (m_faults.emptyBatches)
        return payload;
    int n = 0;
    while (n < qMin(wanted, UsersPerBatch) && m_userNext < m_state.users.size()) {
        UserRecord user = m_state.users.at(m_userNext++);
        // The finger mask is computed from the templates at read time, so the stored user records
        // never need updating when templates change.
        user.fingerMask = m_state.fingerMaskOf(user.userCode);
        // A user that cannot be encoded still takes up a zero-filled record slot, so the count
        // byte stays true.
        payload += user.encode().value_or(QByteArray(UserRecord::Size, '\0'));
        ++n;
    }
    payload[0] = static_cast<char>(n);
    return payload;
}

// Called with the mutex held after each state change. Its save result is not checked.
void TerminalSimulator::changed()
{
    if (!m_statePath.isEmpty())
        m_state.save(m_statePath);
}

TerminalState TerminalSimulator::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void TerminalSimulator::setState(const TerminalState &state)
{
    QMutexLocker lock(&m_mutex);
    m_state = state;
}

SimFaults TerminalSimulator::faults() const
{
    QMutexLocker lock(&m_mutex);
    return m_faults;
}

// The fail counter and the saved stale reply are reset, so a new fault set starts counting from
// zero.
void TerminalSimulator::setFaults(const SimFaults &faults)
{
    QMutexLocker lock(&m_mutex);
    m_faults = faults;
    m_failCommandSeen = 0;
    m_previousReply.clear();
}

void TerminalSimulator::setServedPort(quint16 port)
{
    QMutexLocker lock(&m_mutex);
    m_servedPort = port;
}

void TerminalSimulator::setStatePath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_statePath = path;
}

QList<SimRequest> TerminalSimulator::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void TerminalSimulator::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}
