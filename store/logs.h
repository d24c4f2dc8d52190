#pragma once

#include <QString>

#include <functional>

struct TDeviceInfo;

// Log bits of G_LogFlags (setting BlLog).
constexpr int LogErrors = 1;
constexpr int LogTraffic = 2;

// Keeps the last error of each place in err.log (with the time of the one before it).
// Does nothing unless bit LogErrors of G_LogFlags is set.
void G_WriteErrLog(const QString &place, const QString &message);

// How the bytes of a request frame (request = true) or a reply payload appear in the log.
using CommLogBytes = std::function<QString(const QByteArray &bytes, bool request)>;

// Appends the terminal's last exchange to Log/yyyyMMdd.Log, the bytes written by `bytes`
// (G_HexBytes when empty). Does nothing unless bit LogTraffic of G_LogFlags is set.
void G_WriteCommLog(const TDeviceInfo &device, const CommLogBytes &bytes = CommLogBytes());

// Two-digit upper-case hexadecimal bytes separated by single blanks.
QString G_HexBytes(const QByteArray &bytes);
