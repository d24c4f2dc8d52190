#include "dmdevice.h"

#include "dbresult.h"

#include "bytefields.h"
#include "frame.h"
#include "globallists.h"
#include "logs.h"
#include "scsidevice.h"
#include "settings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

TDMdevice *DMdevice = nullptr;

namespace {

constexpr int UsbTimeoutSeconds = 2000;
constexpr quint8 UsbProbe = 0x87;
constexpr quint8 UsbWrite = 0x86;
constexpr quint8 UsbRead = 0x85;

// Where employee passwords stand in a frame, so that the traffic log never shows them.
void maskPasswords(QByteArray &bytes, int firstRecordAt, int count)
{
    for (int k = 0; k < count; ++k) {
        const int at = firstRecordAt + 40 * k + 5;
        for (int i = at; i < at + 3 && i < bytes.size(); ++i)
            bytes[i] = 0;
    }
}

int recordCount(const QByteArray &bytes, int countAt)
{
    return countAt < bytes.size() ? static_cast<quint8>(bytes[countAt]) : 0;
}

} // namespace

TDMdevice::TDMdevice(QObject *parent)
    : QObject(parent)
    , RecvBuf(ReplyBufferSize, '\0')
    , m_client(new QTcpSocket(this))
    , m_server(new QTcpServer(this))
    , m_search(new QUdpSocket(this))
    , m_drives(std::make_unique<SgIoDriveProvider>())
    , m_connectTimeout(G_ReadSettingInteger(SettingKey::DevConnectTimeout))
    , m_readTimeout(G_ReadSettingInteger(SettingKey::DevReadTimeout))
{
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
    m_connectTimeout = connectMs;
    m_readTimeout = readMs;
}

void TDMdevice::progress(int done, int total) const
{
    if (ProgressCallback)
        ProgressCallback(done, total);
}

bool TDMdevice::exchange(TDeviceInfo *device, quint8 command, const QByteArray &payload)
{
    device->stat.command = command;
    BuildFrame(*device, payload);
    return SendData(device);
}

bool TDMdevice::OpenComm(TDeviceInfo *device)
{
    if (!device)
        return false;
    bool connected = false;
    switch (device->set.linkMode) {
    case 1:
        m_client->abort();
        m_client->connectToHost(device->set.ipAddress, static_cast<quint16>(device->set.port));
        m_client->waitForConnected(m_connectTimeout);
        connected = m_client->state() == QAbstractSocket::ConnectedState;
        if (!connected)
            m_client->abort();
        break;
    case 2:
        connected = device->connected;
        break;
    case 0:
        connected = openUsb(device);
        break;
    default:
        G_WriteErrLog(QStringLiteral("TDMdevice.OpenComm"), QStringLiteral("Unknown link mode %1").arg(device->set.linkMode));
        return false;
    }
    device->connected = connected;
    if (connected)
        device->lastConnected = DateTimeValue::current();
    if (device->tile)
        device->tile->setConnected(connected);
    return connected;
}

bool TDMdevice::openUsb(TDeviceInfo *device)
{
    device->usb.reset();
    for (const QString &drive : m_drives->cdromDrives()) {
        std::shared_ptr<ScsiDevice> opened = m_drives->open(drive);
        if (!opened)
            continue;
        QByteArray answer(2, '\0');
        if (!usbCommand(*opened, UsbProbe, 2, true, answer) || answer != QByteArray("\xAA\x55", 2))
            continue;
        device->usb = opened;
        device->sn.fetched = false;
        if (GetSN(device)
            && (device->set.deviceNumber == 0 || static_cast<quint32>(device->set.deviceNumber) == static_cast<quint32>(device->stat.answeringNumber)))
            return true;
        // Not the terminal of this record: the drive is closed at once.
        device->usb.reset();
    }
    return false;
}

bool TDMdevice::usbCommand(ScsiDevice &drive, quint8 operation, quint32 length, bool dataIn, QByteArray &data)
{
    QByteArray block(10, '\0');
    block[0] = static_cast<char>(operation);
    G_PutBigEndian(block, 2, 4, length);
    block[7] = 0x02;
    block[8] = 0x00;
    return drive.execute(block, dataIn, data, UsbTimeoutSeconds);
}

bool TDMdevice::SendData(TDeviceInfo *device)
{
    bool carried = false;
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
    writeCommLog(*device);
    return carried && replyAccepted(*device);
}

bool TDMdevice::replyAccepted(const TDeviceInfo &device) const
{
    return device.stat.replyCode == ((device.stat.command & 0xFF) | 0x80) && device.stat.status == 0;
}

void TDMdevice::beginExchange(TDeviceInfo *device, quint8 command, const QByteArray &payload)
{
    device->stat.command = command;
    BuildFrame(*device, payload);
    m_pendingSent = device->set.linkMode != 0 && device->set.linkMode != 2;
    m_pendingResult = m_pendingSent ? writeRequestClient(device) : SendData(device);
}

bool TDMdevice::endExchange(TDeviceInfo *device)
{
    if (!m_pendingSent)
        return m_pendingResult;
    m_pendingSent = false;
    const bool carried = m_pendingResult && readReplyClient(device);
    writeCommLog(*device);
    return carried && replyAccepted(*device);
}

void TDMdevice::writeCommLog(const TDeviceInfo &device) const
{
    if (!(G_LogFlags & LogTraffic))
        return;
    TDeviceInfo shown;
    shown.set = device.set;
    shown.stat = device.stat;
    if ((device.stat.command & 0xFF) == DeviceCommand::UploadUsers)
        maskPasswords(shown.stat.request, 9, recordCount(shown.stat.request, 8));
    if ((device.stat.command & 0xFF) == DeviceCommand::ReadUserBatch)
        maskPasswords(shown.stat.replyPayload, 1, recordCount(shown.stat.replyPayload, 0));
    G_WriteCommLog(shown);
}

int TDMdevice::readReplyFrom(QTcpSocket *socket, bool skipStrayBytes, QString *error)
{
    char *buffer = RecvBuf.data();
    auto readExactly = [&](int at, int count) {
        while (count > 0) {
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(m_readTimeout)) {
                *error = socket->error() == QAbstractSocket::SocketTimeoutError ? QStringLiteral("Read timed out.") : socket->errorString();
                return false;
            }
            const qint64 got = socket->read(buffer + at, count);
            if (got < 0) {
                *error = socket->errorString();
                return false;
            }
            at += static_cast<int>(got);
            count -= static_cast<int>(got);
        }
        return true;
    };
    if (!readExactly(0, 1))
        return -1;
    while (static_cast<quint8>(buffer[0]) != FrameStart) {
        if (!skipStrayBytes) {
            *error = QStringLiteral("Reply does not start with a frame");
            return -1;
        }
        if (!readExactly(0, 1))
            return -1;
    }
    if (!readExactly(1, 8))
        return -1;
    const int length = announcedReplyLength(RecvBuf);
    if (length > ReplyBufferSize) {
        *error = QStringLiteral("Reply of %1 bytes is larger than the receive buffer").arg(length);
        return -1;
    }
    if (!readExactly(9, length - 9))
        return -1;
    return length;
}

bool TDMdevice::storeReply(TDeviceInfo *device, int length)
{
    const QByteArray frame = RecvBuf.left(length);
    if (checkReply(frame) != ReplyState::Complete)
        return false;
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
    device->stat.status = -1;
    device->stat.replyPayload.clear();
    if (m_client->state() != QAbstractSocket::ConnectedState)
        return false;
    m_client->write(device->stat.request);
    m_client->flush();
    return true;
}

bool TDMdevice::readReplyClient(TDeviceInfo *device)
{
    QString error;
    const int length = readReplyFrom(m_client, true, &error);
    if (length < 0) {
        G_WriteErrLog(QStringLiteral("TDMdevice.SendDataClient"), error);
        // What is left of a broken reply would be taken for the next one.
        m_client->abort();
        return false;
    }
    return storeReply(device, length);
}

bool TDMdevice::SendDataServer(TDeviceInfo *device)
{
    auto *peer = qobject_cast<QTcpSocket *>(device->peerConnection);
    if (!peer)
        return false;
    peer->write(device->stat.request);
    peer->flush();
    QString error;
    const int length = readReplyFrom(peer, false, &error);
    if (length < 0) {
        peer->abort();
        return false;
    }
    return storeReply(device, length);
}

bool TDMdevice::SendDataUSB(TDeviceInfo *device)
{
    if (!device->usb)
        return false;
    QByteArray request = device->stat.request;
    if (!usbCommand(*device->usb, UsbWrite, static_cast<quint32>(request.size()), false, request))
        return false;
    RecvBuf.fill('\0', ReplyBufferSize);
    if (!usbCommand(*device->usb, UsbRead, ReplyBufferSize, true, RecvBuf))
        return false;
    if (static_cast<quint8>(RecvBuf[0]) != FrameStart)
        return false;
    const int length = announcedReplyLength(RecvBuf);
    if (length > ReplyBufferSize)
        return false;
    return storeReply(device, length);
}

bool TDMdevice::CloseAll()
{
    for (const auto &device : G_DeviceList)
        G_DeviceHint(*device, true);
    m_client->abort();
    m_server->close();
    m_search->close();
    return true;
}

void TDMdevice::DeviceServerConnect(QTcpSocket *connection)
{
    TDeviceInfo probe;
    probe.connected = true;
    probe.peerConnection = connection;
    probe.stat.command = DeviceCommand::GetMachineType;
    BuildFrame(probe, QByteArray());
    if (!SendDataServer(&probe))
        return;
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
    if (!result)
        G_WriteErrLog(QString::fromLatin1(place), result.message());
    return result.ok();
}
