#pragma once

#include "datetimevalue.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QObject;
class ScsiDevice;

// A growable array of bytes: every frame and payload.
using TArrByte = QByteArray;

// What a terminal's tile on the device panel shows of its record. The panel's tile
// implements it; the device layer only calls it, so it needs no widgets.
class DeviceTile
{
public:
    virtual ~DeviceTile() = default;
    virtual void setConnected(bool connected) = 0; // gEqCon
    virtual void setSerialNumber(const QString &sn) = 0; // gEqSN
};

// Why the last attempt to reach a terminal, or the last exchange with it, failed.
enum class DeviceFailure {
    None,
    NotConnected,    // no link was open
    ConnectRefused,  // the terminal refused the connection
    ConnectTimedOut, // nothing accepted the connection in time
    NoAnswer,        // no whole reply came within the read time-out
    ConnectionLost,  // the terminal closed the connection
    NoFrame,         // bytes came, but no reply frame
    TooLong,         // the reply announced more than the receive buffer holds
    BadChecksum,
    OtherReply,      // a reply that belongs to another request
    ErrorStatus,     // the terminal answered with a status other than 0
    UnexpectedReply, // a reply that does not fit its request (too many records, repeated)
    NoUsbTerminal,   // no CD-ROM drive answered as this terminal
    UsbDenied,       // the system refused access to the drives
    Database,        // the database refused what the terminal sent
};

// How a terminal is configured (its FingerClient row).
struct TDeviceSet
{
    qint32 deviceNumber = 0; // ClientNumber
    qint32 linkMode = 0;     // 0 USB, 1 LAN (PC is client), 2 server LAN
    QString ipAddress;
    QString name;
    qint32 port = 0;
};

// The last exchange with the terminal.
struct TDeviceStat
{
    qint32 command = 0;
    qint32 replyCode = 0;
    qint32 status = 0;        // -1 after a failed LAN exchange
    qint32 answeringNumber = 0; // "Sid": the number the terminal answered with
    TArrByte request;
    TArrByte replyPayload;
};

struct TDeviceMachineType
{
    bool fetched = false;
    QString text;
};

// Firmware information (command 0x30).
struct TPara1Info
{
    bool fetched = false;
    QString firmware;
    QString extra;       // the three-character text
    quint8 values[5] = {};
};

struct TDeviceSN
{
    bool fetched = false;
    QString text;
};

struct TNetBlock
{
    bool fetched = false;
    TArrByte bytes; // 27 bytes once fetched
};

// The in-memory record of one terminal, one per FingerClient row in G_DeviceList.
struct TDeviceInfo
{
    qint32 id = 0; // FingerClient.ID
    DeviceTile *tile = nullptr;
    TDeviceSet set;
    bool connected = false;
    std::shared_ptr<ScsiDevice> usb; // the opened drive of a USB terminal
    QObject *peerConnection = nullptr;
    DateTimeValue lastConnected;
    // Why the last link attempt or exchange failed, and the system's or database's words.
    DeviceFailure failure = DeviceFailure::None;
    QString failureDetail;
    TDeviceStat stat;
    TDeviceMachineType machineType;
    TPara1Info para1;
    TDeviceSN sn;
    TNetBlock net;
};
