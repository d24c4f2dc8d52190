#include "settingskeys.h"

#include "apppath.h"

const QList<SettingInfo> &settingTable()
{
    static const QList<SettingInfo> table = {
        {SettingKey::Language, "Language", false},
        {SettingKey::DBConnection, "DBConnection", false},
        {SettingKey::DateFormatList, "DateFormatList", false},
        {SettingKey::DateFormat, "DateFormat", true},
        {SettingKey::SalarType, "SalarType", true},
        {SettingKey::WeekStart, "WeekStart", true},
        {SettingKey::UserName, "UserName", false},
        {SettingKey::ComName, "ComName", false},
        {SettingKey::NewVersion, "NewVersion", false},
        {SettingKey::LngCr, "LngCr", false},
        {SettingKey::BlLog, "BlLog", true},
        {SettingKey::FirRun, "FirRun", true},
        {SettingKey::DisPassword, "DisPassword", true},
        {SettingKey::Restart, "Restart", true},
        {SettingKey::ExeName, "ExeName", false},
        {SettingKey::FrNewVersion, "FrNewVersion", true},
        {SettingKey::DBbackup, "DBbackup", false},
        {SettingKey::DevConnectTimeout, "DevConnectTimeout", true},
        {SettingKey::DevReadTimeout, "DevReadTimeout", true},
        {SettingKey::DevServerPort, "DevServerPort", true},
        {SettingKey::SearchBroadcast, "SearchBroadcast", false},
        {SettingKey::SearchPort, "SearchPort", true},
        {SettingKey::SearchLocalPort, "SearchLocalPort", true},
        {SettingKey::TerminalUser, "TerminalUser", false},
        {SettingKey::TerminalPassword, "TerminalPassword", false},
        {SettingKey::ExportFolder, "ExportFolder", false},
    };
    return table;
}

QString settingName(SettingKey key)
{
    return QString::fromLatin1(settingTable().at(static_cast<int>(key)).name);
}

bool settingIsInteger(SettingKey key)
{
    return settingTable().at(static_cast<int>(key)).isInteger;
}

QVariant settingDefault(SettingKey key)
{
    switch (key) {
    case SettingKey::Language:
        return QStringLiteral("English");
    case SettingKey::DBConnection:
        return QStringLiteral("Provider=SQLite;Data Source=") + G_AppPath + QStringLiteral("VOX_Lite.db");
    case SettingKey::DateFormatList:
        return QStringLiteral("yyyy-MM-dd,yyyy/MM/dd");
    case SettingKey::ComName:
        return QStringLiteral("Morla");
    case SettingKey::DevConnectTimeout:
        return 3000;
    case SettingKey::DevReadTimeout:
        return 8000;
    case SettingKey::DevServerPort:
        return 5010;
    case SettingKey::SearchBroadcast:
        return QStringLiteral("255.255.255.255");
    case SettingKey::SearchPort:
        return 5050;
    case SettingKey::SearchLocalPort:
        return 5060;
    case SettingKey::TerminalUser:
        return QStringLiteral("0");
    case SettingKey::TerminalPassword:
        return QStringLiteral("90417");
    default:
        return settingIsInteger(key) ? QVariant(0) : QVariant(QString());
    }
}
