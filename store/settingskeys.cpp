/*
 * Holds the one table of SYSCONTROL keys, each row giving the key's name in the file and its
 * default, and answers every lookup by key from it. settingInfo indexes the table once into a hash
 * of row pointers, and settingName, settingIsInteger and settingDefault all read through that
 * index. Only the database connection's default is computed at call time, from the program folder.
 */
#include "settingskeys.h"

#include "apppath.h"

#include <QHash>

namespace {

QString databaseInProgramFolder()
{
    // The file name is appended to G_AppPath with no separator added, and the text is built anew
    // on each call, so it follows G_AppPath as it stands at that moment.
    return QStringLiteral("Provider=SQLite;Data Source=") + G_AppPath + QStringLiteral("VOX_Lite.db");
}

} // namespace

const QList<SettingInfo> &settingTable()
{
    // A function-local static, built once on the first call; settingInfo's index holds pointers
    // into this list, which is never changed afterwards. The DBConnection row leaves defaultValue
    // as an empty QString and sets computedDefault instead.
    static const QList<SettingInfo> table = {
        {SettingKey::Language, "Language", QStringLiteral("English")},
        {SettingKey::DBConnection, "DBConnection", QString(), databaseInProgramFolder},
        {SettingKey::DateFormatList, "DateFormatList", QStringLiteral("yyyy-MM-dd,yyyy/MM/dd")},
        {SettingKey::DateFormat, "DateFormat", 0},
        {SettingKey::SalarType, "SalarType", 0},
        {SettingKey::WeekStart, "WeekStart", 0},
        {SettingKey::UserName, "UserName", QString()},
        {SettingKey::ComName, "ComName", QStringLiteral("Morla")},
        {SettingKey::NewVersion, "NewVersion", QString()},
        {SettingKey::LngCr, "LngCr", QString()},
        {SettingKey::BlLog, "BlLog", 0},
        {SettingKey::FirRun, "FirRun", 0},
        {SettingKey::DisPassword, "DisPassword", 0},
        {SettingKey::Restart, "Restart", 0},
        {SettingKey::ExeName, "ExeName", QString()},
        {SettingKey::FrNewVersion, "FrNewVersion", 0},
        {SettingKey::DBbackup, "DBbackup", QString()},
        {SettingKey::DevConnectTimeout, "DevConnectTimeout", 3000},
        {SettingKey::DevReadTimeout, "DevReadTimeout", 8000},
        {SettingKey::DevServerPort, "DevServerPort", 5010},
        {SettingKey::SearchBroadcast, "SearchBroadcast", QStringLiteral("255.255.255.255")},
        {SettingKey::SearchPort, "SearchPort", 5050},
        {SettingKey::SearchLocalPort, "SearchLocalPort", 5060},
        {SettingKey::TerminalUser, "TerminalUser", QStringLiteral("0")},
        {SettingKey::TerminalPassword, "TerminalPassword", QStringLiteral("90417")},
        {SettingKey::ExportFolder, "ExportFolder", QString()},
    };
    return table;
}

const SettingInfo &settingInfo(SettingKey key)
{
    // Built on first use; if two rows shared a key, insert would keep the later row.
    static const QHash<SettingKey, const SettingInfo *> byKey = [] {
        QHash<SettingKey, const SettingInfo *> index;
        for (const SettingInfo &row : settingTable())
            index.insert(row.key, &row);
        return index;
    }();
    return *byKey.value(key);
}

QString settingName(SettingKey key)
{
    return QString::fromLatin1(settingInfo(key).name);
}

bool settingIsInteger(SettingKey key)
{
    // Int literals in the table become Int variants; QString defaults, including the empty one of
    // the computed DBConnection row, are not Int, so those keys count as text.
    return settingInfo(key).defaultValue.typeId() == QMetaType::Int;
}

QVariant settingDefault(SettingKey key)
{
    const SettingInfo &row = settingInfo(key);
    // A computed default is called on every request and never cached.
    return row.computedDefault ? QVariant(row.computedDefault()) : row.defaultValue;
}
