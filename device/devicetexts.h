#pragma once

#include "deviceinfo.h"

#include <QList>
#include <QPair>
#include <QString>

// Texts of the device layer beyond the shared lists and messages, looked up in
// the language file's section "DeviceMsg" with their English defaults.
enum class DeviceText {
    NotConnected,
    ConnectRefused,
    ConnectTimedOut,
    NoAnswer,
    ConnectionLost,
    NoFrame,
    TooLong,
    BadChecksum,
    OtherReply,
    ErrorStatus,
    UnexpectedReply,
    NoUsbTerminal,
    UsbDenied,
    Database,
    EmployeesSent,
    NoneAssigned,
    SkippedEntry,
    InvalidField,
};

inline const QString G_DeviceMsgSection = QStringLiteral("DeviceMsg");

QString G_DeviceText(DeviceText text);
// Why the terminal's last link attempt or exchange failed, as the operator reads it
// ("no answer", "error status 1", ...); empty when it did not fail.
QString G_DeviceFailureText(const TDeviceInfo &device);
// Every key with its English default, for the shipped language file.
QList<QPair<QString, QString>> G_DeviceTextDefaults();
