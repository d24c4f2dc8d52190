/*
 * Drives the terminals over three links, chosen by each record's link mode: 1 connects out as a
 * TCP client, 2 uses a socket the terminal opened to the server, and 0 sends SCSI commands to a
 * drive the terminal presents over USB. BuildFrame puts a request into device->stat.request, and
 * SendData sends it and reads the reply frame into RecvBuf. storeReply copies the reply's fields
 * into device->stat, and finishExchange accepts the reply only when its code and status match.
 * While waiting on a socket or a drive, the optional KeepAlive callback runs between slices of at
 * most 50 ms.
 */
#include "dmdevice.h"

#include "dbresult.h"
#include "devicetexts.h"

#include "bytefields.h"
#include "frame.h"
#include "globallists.h"
#include "logs.h"
#include "scsidevice.h"
#include "settings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <cerrno>
#include <future>

// Points at the most recently constructed TDMdevice; only that same object's destructor clears it.
TDMdevice *DMdevice = nullptr;

namespace {

constexpr int UsbTimeoutSeconds = 2000;
constexpr quint8 UsbProbe = 0x87;
constexpr quint8 UsbWrite = 0x86;
constexpr quint8 UsbRead = 0x85;
constexpr int DefaultConnectTimeout = 3000;
constexpr int DefaultReadTimeout = 8000;
// The longest slice of any wait before KeepAlive gets a turn, and the shortest gap keepAlive()
// leaves between two calls.
constexpr int KeepAliveMs = 50;
// A terminal that sends this many bytes without a frame start sends no reply.
constexpr int MaxSkippedBytes = 2 * ReplyBufferSize;

int recordCount(const QByteArray &bytes, int countAt)
{
    // A count byte beyond the buffer reads as 0, so a short frame has nothing masked.
    return countAt < bytes.size() ? static_cast<quint8>(bytes[countAt]) : 0;
}

// Employee PINs and card numbers never reach the traffic log: they are zeroed in each
// 40-byte user record of a batch.
void maskUserRecords(QByteArray &bytes, int firstRecordAt, int count)
{
    // Bytes 5 to 11 of each 40-byte record are zeroed, stopping at the buffer's end. With the
    // first record at 9 and a count of 2, bytes 14 to 20 and 54 to 60 are cleared.
    for (int k = 0; k < count; ++k) {
        const int at = firstRecordAt + 40 * k;
        for (int i = at + 5; i < at + 12 && i < bytes.size(); ++i)
            bytes[i] = 0;
    }
}

// Bytes that came after the last reply (a repeated reply, trailing noise) would otherwise
// be taken for the next one. A terminal that keeps sending is not waited for.
void discardUnread(QTcpSocket *socket)
{
    socket->readAll();
    // Up to eight further reads, none of which waits, take whatever is already queued.
    for (int round = 0; round < 8 && socket->waitForReadyRead(0); ++round)
        socket->readAll();
}

} // namespace

TDMdevice::TDMdevice(QObject *parent)
    : QObject(parent)
    , RecvBuf(ReplyBufferSize, '\0')
    , m_client(new QTcpSocket(this))
    , m_server(new QTcpServer(this))
    , m_search(new QUdpSocket(this))
    , m_drives(std::make_unique<SgIoDriveProvider>())
{
    // Settings of zero or below fall back to the defaults inside setTimeouts().
    setTimeouts(G_ReadSettingInteger(SettingKey::DevConnectTimeout), G_ReadSettingInteger(SettingKey::DevReadTimeout));
    m_client->setObjectName(QStringLiteral("DeviceClient"));
    m_server->setObjectName(QStringLiteral("DeviceServer"));
    m_server->setMaxPendingConnections(20);
    m_search->setObjectName(QStringLiteral("DeviceSearch"));
    connect(m_search, &QUdpSocket::readyRead, this, &TDMdevice::readSearchDatagrams);
    DMdevice = this;
}

TDMdevice::~TDMdevice()
{
    if (DMdevice == this)
        DMdevice = nullptr;
}

void TDMdevice::setDriveProvider(std::unique_ptr<ScsiDriveProvider> provider)
{
    m_drives = std::move(provider);
}

void TDMdevice::setTimeouts(int connectMs, int readMs)
{
    // For example, setTimeouts(0, 5000) gives a 3000 ms connect timeout and a 5000 ms read
    // timeout.
    m_connectTimeout = connectMs > 0 ? connectMs : DefaultConnectTimeout;
    m_readTimeout = readMs > 0 ? readMs : DefaultReadTimeout;
}

void TDMdevice::progress(int done, int total) const
{
    if (ProgressCallback)
        ProgressCallback(done, total);
}

// Records the reason and the detail on the device, logs the operator's text, and always returns
// false so that callers can return its result directly. The detail is appended in parentheses only
// when the text does not already contain it, which it does for UsbDenied and Database.
bool TDMdevice::failed(TDeviceInfo *device, DeviceFailure why, const QString &place, const QString &detail)
{
    device->failure = why;
    device->failureDetail = detail;
    QString text = G_DeviceFailureText(*device);
    if (!detail.isEmpty() && !text.contains(detail))
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    G_WriteErrLog(place, device->set.name + QStringLiteral(": ") + text);
    return false;
}

void TDMdevice::setConnected(TDeviceInfo *device, bool connected)
{
    device->connected = connected;
    // The tile is optional; without one, only the flag changes.
    if (device->tile)
        device->tile->setConnected(connected);
}

bool TDMdevice::exchange(TDeviceInfo *device, quint8 command, const QByteArray &payload)
{
    device->stat.command = command;
    BuildFrame(*device, payload);
    return SendData(device);
}

// Waits until m_connectTimeout passes. With KeepAlive set, it waits in slices of at most 50 ms and
// calls the callback between them, so a 3000 ms timeout takes up to 60 slices; without it, a
// single wait covers the whole time. A socket that falls back to unconnected has failed, and the
// wait ends early.
bool TDMdevice::waitForConnection()
{
    const QDeadlineTimer deadline(m_connectTimeout);
    while (m_client->state() != QAbstractSocket::ConnectedState) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || m_client->state() == QAbstractSocket::UnconnectedState)
            return false;
        if (m_client->waitForConnected(static_cast<int>(KeepAlive ? qMin<qint64>(left, KeepAliveMs) : left)))
            return true;
        if (KeepAlive)
            KeepAlive();
    }
    return true;
}

bool TDMdevice::OpenComm(TDeviceInfo *device)
{
    if (!device)
        return false;
    // The last failure is cleared first, so that a success reports none.
    device->failure = DeviceFailure::None;
    device->failureDetail.clear();
    bool connected = false;
    switch (device->set.linkMode) {
    case 1:
        // abort() drops any earlier connection before a new one is made.
        m_client->abort();
        m_client->connectToHost(device->set.ipAddress, static_cast<quint16>(device->set.port));
        connected = waitForConnection();
        if (!connected) {
            // A refusal is told apart from a timeout. The socket's error string is kept only when
            // the socket ended unconnected, where it explains the failure.
            const bool refused = m_client->error() == QAbstractSocket::ConnectionRefusedError;
            const QString detail = m_client->state() == QAbstractSocket::UnconnectedState ? m_client->errorString() : QString();
            m_client->abort();
            failed(device, refused ? DeviceFailure::ConnectRefused : DeviceFailure::ConnectTimedOut, QStringLiteral("TDMdevice.OpenComm"), detail);
        }
        break;
    case 2:
        // Nothing connects from here in mode 2: the record counts as connected only once
        // DeviceServerConnect() has bound an incoming socket to it.
        connected = device->connected;
        if (!connected)
            device->failure = DeviceFailure::NotConnected;
        break;
    case 0:
        connected = openUsb(device);
        break;
    default:
        // An unknown mode returns before setConnected(), so the device's flag and tile stay as
        // they were.
        return failed(device, DeviceFailure::NotConnected, QStringLiteral("TDMdevice.OpenComm"),
                      QStringLiteral("Unknown link mode %1").arg(device->set.linkMode));
    }
    setConnected(device, connected);
    if (connected)
        device->lastConnected = DateTimeValue::current();
    return connected;
}

bool TDMdevice::openUsb(TDeviceInfo *device)
{
    // Any drive held from before is let go before the search starts.
    device->usb.reset();
    QStringList problems;
    bool denied = false;
    for (const QString &drive : m_drives->cdromDrives()) {
        std::shared_ptr<ScsiDevice> opened = m_drives->open(drive);
        if (!opened) {
            problems << m_drives->lastError();
            // EACCES or EPERM on any drive turns the final failure from NoUsbTerminal into
            // UsbDenied.
            denied = denied || m_drives->lastErrno() == EACCES || m_drives->lastErrno() == EPERM;
            continue;
        }
        QByteArray answer(2, '\0');
        if (!usbCommand(*opened, UsbProbe, 2, true, answer)) {
            // A drive that refuses the probe for lack of rights may well be the terminal.
            if (opened->lastErrno() == EACCES || opened->lastErrno() == EPERM) {
                denied = true;
                problems << opened->lastError();
            }
            continue;
        }
        // Only a drive whose two-byte probe answer equals this pair goes on to the serial-number
        // check.
        if (answer != QByteArray("\xAA\x55", 2))
            continue;
        device->usb = opened;
        device->sn.fetched = false;
        // A record numbered 0 takes the first terminal that answers; any other number must equal
        // the answering number, compared as unsigned 32-bit values.
        if (GetSN(device)
            && (device->set.deviceNumber == 0 || static_cast<quint32>(device->set.deviceNumber) == static_cast<quint32>(device->stat.answeringNumber)))
            return true;
        // Not the terminal of this record: the drive is closed at once.
        device->usb.reset();
    }
    // This is reached when no drive qualified, including when there are no drives at all; the
    // problems from every drive are joined with "; " to form the detail.
    failed(device, denied ? DeviceFailure::UsbDenied : DeviceFailure::NoUsbTerminal, QStringLiteral("TDMdevice.OpenComm"),
           problems.join(QStringLiteral("; ")));
    return false;
}

bool TDMdevice::usbCommand(ScsiDevice &drive, quint8 operation, quint32 length, bool dataIn, QByteArray &data)
{
    // The 10-byte command block holds the operation in byte 0 and the length written big-endian
    // into it.
    QByteArray block(10, '\0');
    block[0] = static_cast<char>(operation);
    G_PutBigEndian(block, 2, 4, length);
    block[7] = 0x02;
    block[8] = 0x00;
    if (!KeepAlive)
        return drive.execute(block, dataIn, data, UsbTimeoutSeconds);
    // The kernel may hold the command for long; the window keeps painting meanwhile.
    auto pending = std::async(std::launch::async, [&] { return drive.execute(block, dataIn, data, UsbTimeoutSeconds); });
    // The calling thread polls every 50 ms and calls KeepAlive between polls.
    while (pending.wait_for(std::chrono::milliseconds(KeepAliveMs)) != std::future_status::ready)
        KeepAlive();
    return pending.get();
}

bool TDMdevice::SendData(TDeviceInfo *device)
{
    device->failure = DeviceFailure::None;
    device->failureDetail.clear();
    bool carried = false;
    // Link mode 1 and any unknown mode take the client path.
    switch (device->set.linkMode) {
    case 0:
        carried = SendDataUSB(device);
        break;
    case 2:
        carried = SendDataServer(device);
        break;
    default:
        carried = SendDataClient(device);
        break;
    }
    // Every exchange is written to the traffic log, failed or not, before the reply is judged.
    writeCommLog(*device);
    return finishExchange(device, carried);
}

bool TDMdevice::finishExchange(TDeviceInfo *device, bool carried)
{
    // The tick shows whether the terminal answered the last exchange.
    setConnected(device, carried);
    if (!carried)
        return false;
    const QString place = QStringLiteral("TDMdevice.SendData");
    // A reply answers the request when its code is the command with the top bit set: command 0x05
    // expects reply 0x85.
    const int expected = (device->stat.command & 0xFF) | 0x80;
    if (device->stat.replyCode != expected)
        return failed(device, DeviceFailure::OtherReply, place,
                      QStringLiteral("reply code %1 to command %2").arg(device->stat.replyCode).arg(device->stat.command & 0xFF));
    // A matching reply with a non-zero status still fails, and its text shows the status.
    if (device->stat.status != 0)
        return failed(device, DeviceFailure::ErrorStatus, place);
    return true;
}

// Applies the same test as finishExchange, without recording or logging a failure.
bool TDMdevice::replyAccepted(const TDeviceInfo &device) const
{
    return device.stat.replyCode == ((device.stat.command & 0xFF) | 0x80) && device.stat.status == 0;
}

void TDMdevice::beginExchange(TDeviceInfo *device, quint8 command, const QByteArray &payload)
{
    device->stat.command = command;
    BuildFrame(*device, payload);
    // Only the client link splits the write from the read. Over USB or the server link the whole
    // exchange runs now, and endExchange() just returns its result.
    m_pendingSent = device->set.linkMode != 0 && device->set.linkMode != 2;
    if (!m_pendingSent) {
        m_pendingResult = SendData(device);
        return;
    }
    device->failure = DeviceFailure::None;
    device->failureDetail.clear();
    // The reply deadline starts at this write, so any time spent between beginExchange() and
    // endExchange() counts against m_readTimeout.
    m_pendingResult = writeRequestClient(device);
}

bool TDMdevice::endExchange(TDeviceInfo *device)
{
    if (!m_pendingSent)
        return m_pendingResult;
    // The flag is cleared first, so a second call does not read again.
    m_pendingSent = false;
    const bool carried = m_pendingResult && readReplyClient(device);
    writeCommLog(*device);
    return finishExchange(device, carried);
}

void TDMdevice::writeCommLog(const TDeviceInfo &device) const
{
    if (!(G_LogFlags & LogTraffic))
        return;
    // A fresh copy holds only set and stat, so the masking never touches the live request or
    // reply.
    TDeviceInfo shown;
    shown.set = device.set;
    shown.stat = device.stat;
    const int command = device.stat.command & 0xFF;
    // Upload requests carry the record count at byte 8 and their records from byte 9; batch
    // replies carry the count at byte 0 and their records from byte 1.
    if (command == DeviceCommand::UploadUsers)
        maskUserRecords(shown.stat.request, 9, recordCount(shown.stat.request, 8));
    if (command == DeviceCommand::ReadUserBatch)
        maskUserRecords(shown.stat.replyPayload, 1, recordCount(shown.stat.replyPayload, 0));
    // A template is a fingerprint: the log keeps only its length.
    G_WriteCommLog(shown, [command](const QByteArray &bytes, bool request) {
        // In a request the template starts at byte 14 and is followed by two bytes outside it; in
        // a reply it starts at byte 0. A 100-byte request shows 14 bytes in hex, then a count of
        // at most 84 template bytes, then the rest in hex.
        const int at = request ? 8 + 6 : 0;
        const bool carriesTemplate = (request && command == DeviceCommand::UploadFinger) || (!request && command == DeviceCommand::ReadFinger);
        if (!carriesTemplate || bytes.size() <= at)
            return G_HexBytes(bytes);
        const int length = static_cast<int>(qMin<qsizetype>(bytes.size() - at - (request ? 2 : 0), TemplateSize));
        QString text = G_HexBytes(bytes.left(at));
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("<%1 template bytes>").arg(length);
        if (bytes.size() > at + length)
            text += QLatin1Char(' ') + G_HexBytes(bytes.mid(at + length));
        return text;
    });
}

// Returns true once bytes arrive, and false when the deadline passes or the socket leaves the
// connected state.
bool TDMdevice::waitForBytes(QTcpSocket *socket, const QDeadlineTimer &deadline)
{
    while (true) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        const bool arrived = socket->waitForReadyRead(static_cast<int>(KeepAlive ? qMin<qint64>(left, KeepAliveMs) : left));
        // A terminal that trickles bytes keeps the wait going as long as a silent one.
        keepAlive();
        if (arrived)
            return true;
        if (socket->state() != QAbstractSocket::ConnectedState)
            return false;
    }
}

// Calls KeepAlive at most once per 50 ms. The clock restarts at each write, so a reply that
// arrives within 50 ms runs no callback.
void TDMdevice::keepAlive()
{
    if (!KeepAlive || (m_keepAliveClock.isValid() && !m_keepAliveClock.hasExpired(KeepAliveMs)))
        return;
    KeepAlive();
    m_keepAliveClock.start();
}

// Reads one reply frame into RecvBuf and returns its length, or -1 with *why set. Bytes before the
// frame start are skipped only when skipStrayBytes is set, and then at most MaxSkippedBytes of
// them. The 8 header bytes after the start byte give the announced length, which must fit
// ReplyBufferSize before the rest of the frame is read.
int TDMdevice::readReplyFrom(QTcpSocket *socket, bool skipStrayBytes, const QDeadlineTimer &deadline, DeviceFailure *why)
{
    char *buffer = RecvBuf.data();
    // Fills count bytes from index at, waiting against the shared deadline as needed. Silence
    // while still connected is NoAnswer, and a dropped socket is ConnectionLost.
    auto readExactly = [&](int at, int count) {
        while (count > 0) {
            if (socket->bytesAvailable() == 0 && !waitForBytes(socket, deadline) && socket->bytesAvailable() == 0) {
                *why = socket->state() == QAbstractSocket::ConnectedState ? DeviceFailure::NoAnswer : DeviceFailure::ConnectionLost;
                return false;
            }
            const qint64 got = socket->read(buffer + at, count);
            if (got < 0) {
                *why = DeviceFailure::ConnectionLost;
                return false;
            }
            at += static_cast<int>(got);
            count -= static_cast<int>(got);
        }
        return true;
    };
    if (!readExactly(0, 1))
        return -1;
    int skipped = 0;
    // Each stray byte is read over buffer[0], so the start byte always ends up at index 0.
    while (static_cast<quint8>(buffer[0]) != FrameStart) {
        if (!skipStrayBytes || ++skipped > MaxSkippedBytes) {
            *why = DeviceFailure::NoFrame;
            return -1;
        }
        if (!readExactly(0, 1))
            return -1;
    }
    if (!readExactly(1, 8))
        return -1;
    const int length = announcedReplyLength(RecvBuf);
    if (length > ReplyBufferSize) {
        *why = DeviceFailure::TooLong;
        return -1;
    }
    if (!readExactly(9, length - 9))
        return -1;
    return length;
}

bool TDMdevice::storeReply(TDeviceInfo *device, int length, const QString &place)
{
    // Any state other than Complete is reported as BadChecksum.
    const QByteArray frame = RecvBuf.left(length);
    if (checkReply(frame) != ReplyState::Complete)
        return failed(device, DeviceFailure::BadChecksum, place);
    const ReplyFrame reply = parseReply(frame);
    device->stat.replyCode = reply.replyCode;
    device->stat.status = reply.status;
    device->stat.answeringNumber = static_cast<qint32>(reply.answeringNumber);
    device->stat.replyPayload = reply.payload;
    return true;
}

bool TDMdevice::SendDataClient(TDeviceInfo *device)
{
    return writeRequestClient(device) && readReplyClient(device);
}

bool TDMdevice::writeRequestClient(TDeviceInfo *device)
{
    // Status -1 and an empty payload keep an earlier reply from passing as this one's.
    device->stat.status = -1;
    device->stat.replyPayload.clear();
    const QString place = QStringLiteral("TDMdevice.SendDataClient");
    if (m_client->state() != QAbstractSocket::ConnectedState)
        return failed(device, DeviceFailure::NotConnected, place);
    discardUnread(m_client);
    // A partial write counts as a lost connection.
    if (m_client->write(device->stat.request) != device->stat.request.size())
        return failed(device, DeviceFailure::ConnectionLost, place, m_client->errorString());
    m_client->flush();
    m_replyDeadline = QDeadlineTimer(m_readTimeout);
    // A prompt reply is read without letting the window run in between.
    m_keepAliveClock.start();
    return true;
}

bool TDMdevice::readReplyClient(TDeviceInfo *device)
{
    DeviceFailure why = DeviceFailure::None;
    const int length = readReplyFrom(m_client, true, m_replyDeadline, &why);
    if (length < 0) {
        // The socket's error text is kept only for a lost connection.
        const QString detail = why == DeviceFailure::ConnectionLost ? m_client->errorString() : QString();
        // What is left of a broken reply would be taken for the next one.
        m_client->abort();
        return failed(device, why, QStringLiteral("TDMdevice.SendDataClient"), detail);
    }
    return storeReply(device, length, QStringLiteral("TDMdevice.SendDataClient"));
}

bool TDMdevice::SendDataServer(TDeviceInfo *device)
{
    // On this link, failures are set directly on the device rather than through failed().
    auto *peer = qobject_cast<QTcpSocket *>(device->peerConnection);
    if (!peer) {
        device->failure = DeviceFailure::NotConnected;
        return false;
    }
    discardUnread(peer);
    peer->write(device->stat.request);
    peer->flush();
    m_keepAliveClock.start();
    DeviceFailure why = DeviceFailure::None;
    // Stray bytes before the start byte fail the read here instead of being skipped.
    const int length = readReplyFrom(peer, false, QDeadlineTimer(m_readTimeout), &why);
    if (length < 0) {
        device->failure = why;
        peer->abort();
        return false;
    }
    return storeReply(device, length, QStringLiteral("TDMdevice.SendDataServer"));
}

bool TDMdevice::SendDataUSB(TDeviceInfo *device)
{
    const QString place = QStringLiteral("TDMdevice.SendDataUSB");
    if (!device->usb)
        return failed(device, DeviceFailure::NotConnected, place);
    QByteArray request = device->stat.request;
    if (!usbCommand(*device->usb, UsbWrite, static_cast<quint32>(request.size()), false, request))
        return failed(device, DeviceFailure::NoAnswer, place, device->usb->lastError());
    // The buffer is zeroed to its full size before the fixed-size read, so no bytes from an
    // earlier reply can remain.
    RecvBuf.fill('\0', ReplyBufferSize);
    if (!usbCommand(*device->usb, UsbRead, ReplyBufferSize, true, RecvBuf))
        return failed(device, DeviceFailure::NoAnswer, place, device->usb->lastError());
    // The read returns a fixed-size block, and the frame must begin at its first byte.
    if (static_cast<quint8>(RecvBuf[0]) != FrameStart)
        return failed(device, DeviceFailure::NoFrame, place);
    const int length = announcedReplyLength(RecvBuf);
    if (length > ReplyBufferSize)
        return failed(device, DeviceFailure::TooLong, place);
    return storeReply(device, length, place);
}

bool TDMdevice::CloseAll()
{
    // Every listed device goes through G_DeviceHint before the sockets close; the result is always
    // true.
    for (const auto &device : G_DeviceList)
        G_DeviceHint(*device, true);
    m_client->abort();
    m_server->close();
    m_search->close();
    return true;
}

void TDMdevice::DeviceServerConnect(QTcpSocket *connection)
{
    // A throwaway record carries the new socket through one GetMachineType exchange, and the
    // answering number then picks the terminal's record.
    TDeviceInfo probe;
    probe.connected = true;
    probe.peerConnection = connection;
    probe.stat.command = DeviceCommand::GetMachineType;
    BuildFrame(probe, QByteArray());
    if (!SendDataServer(&probe))
        return;
    // Falls back to the record numbered 0; when neither record exists or the probe fails, the
    // socket stays bound to no record.
    TDeviceInfo *device = G_FindDevice(QString::number(probe.stat.answeringNumber), FindByNumber);
    if (!device)
        device = G_FindDevice(QStringLiteral("0"), FindByNumber);
    if (!device)
        return;
    device->connected = true;
    device->peerConnection = connection;
}

bool TDMdevice::databaseDid(const DbResult &result, const char *place)
{
    // Logs the database's message on failure and returns whether the result was ok.
    if (!result)
        G_WriteErrLog(QString::fromLatin1(place), result.message());
    return result.ok();
}

bool TDMdevice::diskFailed(const QString &problem, const char *place)
{
    // The problem is kept in m_diskError and logged; false is returned so that callers can return
    // the result directly.
    m_diskError = problem;
    G_WriteErrLog(QString::fromLatin1(place), problem);
    return false;
}
