#include "testhome.h"

#include "apppath.h"
#include "databasecreator.h"
#include "dm.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome()
{
    qputenv("PUNCHBOOK_HOME", m_dir.path().toUtf8());
    G_SetAppPath(m_dir.path());
    G_LoadSettings();
}

QString TestHome::path() const
{
    return G_AppPath;
}

QString TestHome::databasePath() const
{
    return path() + QStringLiteral("VOX_Lite.db");
}

bool TestHome::createDatabase(const QString &operatorName, const QString &password)
{
    return ::createDatabase(databasePath(), operatorName, password);
}

bool TestHome::createAndConnect()
{
    return createDatabase() && DM && DM->connectTo(G_DBConnection);
}

bool TestHome::installDatabase(const QString &file) const
{
    // A copy from the source tree may be read-only; the programs must be able to write it.
    return QFile::copy(file, databasePath())
        && QFile::setPermissions(databasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestHome::writeSetting(const QString &key, const QString &value) const
{
    G_IniWriteString(G_SysControl, key, value);
}

void TestHome::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString full = path() + relativePath;
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TestHome::readFile(const QString &relativePath) const
{
    QFile file(path() + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestHome::utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}
