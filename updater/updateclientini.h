#pragma once

#include <QString>

// The updater's own settings, UpdateClient.ini in the program folder. Each call opens,
// reads (or writes) and closes the file.
namespace UpdateClientIni {

QString path();

// [Server] URL: base address of the update service, with its trailing '/'.
QString serverUrl();
// [Server] PublicKey: the release key (32 bytes, base64). Empty when none is configured.
QString publicKey();
// [Server] ReadTimeout: milliseconds a request may go without receiving anything before
// it fails (default 30000; zero or less also means the default).
int readTimeoutMs();

// [CurrentVer] VerNumber as written (default "0"), and Version for display.
QString installedVersionNumber();
QString installedVersion();

// Writes [CurrentVer] VerNumber and Version; false when the file could not be written.
bool writeInstalledVersion(const QString &number, const QString &display);

} // namespace UpdateClientIni
