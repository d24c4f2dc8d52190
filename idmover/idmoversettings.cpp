#include "idmoversettings.h"

#include "apppath.h"
#include "connectionstring.h"
#include "datehelpers.h"
#include "profilefile.h"
#include "settings.h"
#include "zezscramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString dbConnectionKey = QStringLiteral("DBConnection");

std::optional<DateTimeValue> liteBackupTime()
{
    // The backup screen writes the time in the date format configured at that moment.
    const QString text = G_ReadSettingText(SettingKey::DBbackup);
    if (const auto configured = G_TextToDate(text, 0))
        return configured;
    return G_TextToDate(text, 7);
}

bool namesAPassword(const QString &connection)
{
    for (const QString &pair : connection.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0).trimmed();
        for (const char *secret : {"Password", "Pwd", "Jet OLEDB:Database Password"}) {
            if (key.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

IdmoverSettings IdmoverSettings::read()
{
    IdmoverSettings settings;
    G_LoadSettings();
    G_ApplyDateFormat();
    if (QFileInfo::exists(G_AppPath + LiteFileName)) {
        settings.edition = Edition::Lite;
        settings.language = G_Language;
        settings.connection = G_DBConnection;
        settings.lastBackup = liteBackupTime();
    }
    const QString standardPath = G_AppPath + StandardFileName;
    if (QFileInfo::exists(standardPath)) {
        const ProfileFile zez(standardPath);
        settings.edition = Edition::Standard;
        settings.language = zez.readString(StandardSection, QStringLiteral("Language"), QStringLiteral("English"));
        settings.connection = G_UnscrambleConnection(zez.readString(StandardSection, dbConnectionKey, QString()));
        settings.lastBackup = G_TextToDate(zez.readString(StandardSection, QStringLiteral("DataBackDate"), QString()), 7);
    }
    G_Language = settings.language;
    return settings;
}

bool IdmoverSettings::backupIsRecent(const DateTimeValue &now) const
{
    return lastBackup && now.msecs() - lastBackup->msecs() <= DateTimeValue::MSecsPerDay;
}

bool G_WriteStandardSettings(const QString &folder, const QString &connection, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const ConnectionString parsed = ConnectionString::parse(connection);
    if (parsed.driverName().isEmpty())
        return fail(QStringLiteral("unknown database provider \"%1\"").arg(parsed.provider));
    if (!parsed.isServer() && parsed.dataSource.isEmpty())
        return fail(QStringLiteral("the connection string names no \"Data Source\""));
    if (namesAPassword(connection))
        return fail(QStringLiteral("a connection string must not carry a password"));
    if (!parsed.problem().isEmpty())
        return fail(parsed.problem());
    const QString path = QDir(folder).filePath(IdmoverSettings::StandardFileName);
    const bool existed = QFileInfo::exists(path);
    if (!ProfileFile(path).writeString(IdmoverSettings::StandardSection, dbConnectionKey, G_ScrambleConnection(connection)))
        return fail(QStringLiteral("cannot write %1").arg(path));
    if (!existed)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
