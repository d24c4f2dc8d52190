#pragma once

#include "deviceinfo.h"

#include <QByteArray>

// Command codes of the terminal protocol.
namespace DeviceCommand {
constexpr quint8 Search = 0x02;
constexpr quint8 SetNetByUdp = 0x03;
constexpr quint8 GetSN = 0x24;
constexpr quint8 GetFirmware = 0x30;
constexpr quint8 GetNetPara = 0x3A;
constexpr quint8 SetNetPara = 0x3B;
constexpr quint8 GetCounts = 0x3C;
constexpr quint8 ReadRecordBatch = 0x40;
constexpr quint8 ReadFinger = 0x44;
constexpr quint8 UploadFinger = 0x45;
constexpr quint8 GetMachineType = 0x48;
constexpr quint8 DeleteUser = 0x4C;
constexpr quint8 ClearRecords = 0x4E;
constexpr quint8 InitDevice = 0x4F;
constexpr quint8 OpenDoor = 0x5E;
constexpr quint8 ReadUserBatch = 0x72;
constexpr quint8 UploadUsers = 0x73;
} // namespace DeviceCommand

constexpr quint8 FrameStart = 0xA5;
// The receive buffer holds at most this many bytes of one reply.
constexpr int ReplyBufferSize = 600;
constexpr int RequestOverhead = 10; // start, number, command, length, checksum
constexpr int ReplyOverhead = 11;   // the same and the status byte
constexpr int RecordsPerBatch = 25; // punch records in one batch at most
constexpr int UsersPerBatch = 8;    // user records in one batch at most
constexpr int TemplateSize = 338;   // one fingerprint template

// A request frame: start marker, device number, command, payload length, payload and the
// checksum (low byte first).
QByteArray buildRequest(quint32 deviceNumber, quint8 command, const QByteArray &payload);

// Builds the request for the record's current command and device number into its
// request-frame array.
void BuildFrame(TDeviceInfo &device, const QByteArray &payload);

// A reply frame as the terminal sent it.
struct ReplyFrame
{
    quint32 answeringNumber = 0;
    quint8 replyCode = 0;
    quint8 status = 0;
    QByteArray payload;
};

// Where a reply being gathered byte by byte stands.
enum class ReplyState { Incomplete, Complete, TooLong, BadChecksum };

// Checks the bytes gathered so far (the first is the start marker). Complete when all
// N + 11 bytes are there and the checksum matches; TooLong when the announced length does
// not fit the receive buffer.
ReplyState checkReply(const QByteArray &bytes);
// Length of the whole frame announced by its header (needs 9 bytes), or -1.
int announcedReplyLength(const QByteArray &bytes);
// Reads the fields of a complete reply (checkReply gave Complete).
ReplyFrame parseReply(const QByteArray &bytes);

// An employee number as frames and drive files carry it: 5 bytes, big-endian.
QByteArray userNumberBytes(qint64 userCode);

// A reply frame, as a terminal builds it.
QByteArray buildReply(quint32 deviceNumber, quint8 command, quint8 status, const QByteArray &payload);
