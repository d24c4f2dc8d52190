/*
 * Reads and writes the [Server] and [CurrentVer] keys of UpdateClient.ini in the program folder.
 * Each call opens a fresh ProfileFile.
 */
#include "updateclientini.h"

#include "apppath.h"
#include "profilefile.h"

namespace {

const QString server = QStringLiteral("Server");
const QString currentVer = QStringLiteral("CurrentVer");
constexpr int defaultReadTimeoutMs = 30000;

ProfileFile file()
{
    return ProfileFile(UpdateClientIni::path());
}

} // namespace

namespace UpdateClientIni {

QString path()
{
    return G_AppPath + QStringLiteral("UpdateClient.ini");
}

QString serverUrl()
{
    return file().readString(server, QStringLiteral("URL"), QString());
}

QString publicKey()
{
    return file().readString(server, QStringLiteral("PublicKey"), QString());
}

int readTimeoutMs()
{
    const int value = file().readInteger(server, QStringLiteral("ReadTimeout"), defaultReadTimeoutMs);
    // A stored zero or negative value falls back to the default; for example, ReadTimeout=-5
    // yields 30000.
    return value > 0 ? value : defaultReadTimeoutMs;
}

QString installedVersionNumber()
{
    return file().readString(currentVer, QStringLiteral("VerNumber"), QStringLiteral("0"));
}

QString installedVersion()
{
    return file().readString(currentVer, QStringLiteral("Version"), QString());
}

bool writeInstalledVersion(const QString &number, const QString &display)
{
    const ProfileFile ini = file();
    // The && stops at the first failed write, so Version is left untouched when VerNumber could
    // not be written.
    return ini.writeString(currentVer, QStringLiteral("VerNumber"), number)
        && ini.writeString(currentVer, QStringLiteral("Version"), display);
}

} // namespace UpdateClientIni
