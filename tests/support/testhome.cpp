/*
 * Builds the per-test program folder. The constructor points the environment and the application
 * path at a fresh temporary directory and reloads the settings from there. createDatabase picks
 * the SQLite file or a new server database depending on the engine. It records the server
 * database's name so that the destructor drops it. The file helpers address everything relative to
 * path(), which ends with '/'.
 */
#include "testhome.h"

#include "apppath.h"
#include "databasecreator.h"
#include "dm.h"
#include "settings.h"
#include "testengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome()
{
    qputenv("PUNCHBOOK_HOME", m_dir.path().toUtf8());
    G_SetAppPath(m_dir.path());
    G_LoadSettings();
}

TestHome::~TestHome()
{
    TestEngine::dropDatabase(m_serverDatabase);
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
    if (!TestEngine::postgres())
        return ::createDatabase(databasePath(), operatorName, password);
    if (!m_serverDatabase.isEmpty())
        return false; // a database of ours is never made twice
    const QString connection = TestEngine::createEmptyDatabase(&m_serverDatabase);
    if (connection.isEmpty())
        return false;
    // Both the stored setting and the in-memory global name the new database, so code reading
    // either one finds it.
    writeSetting(QStringLiteral("DBConnection"), connection);
    G_DBConnection = connection;
    QString error;
    // On failure the server database has already been made and named, so the destructor still
    // drops it.
    if (createDatabaseOn(connection, operatorName, password, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

bool TestHome::createAndConnect()
{
    // Evaluation stops at the first false: if DM is missing, it returns false and leaves the newly
    // made database in place.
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
    // relativePath is appended directly, which relies on path() ending with '/'. Missing folders
    // are created first, and a file that cannot be opened is silently left unwritten.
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
    // The output starts with the little-endian byte-order mark. Each UTF-16 code unit is then
    // written low byte first, so 'A' (0x0041) becomes 41 00, and a character outside the BMP is
    // already two surrogate units.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}
