#pragma once

#include <QString>
#include <QVariant>

// The keys of section "SYSCONTROL" of VOX_Lite.ini. Their names and defaults live in one
// table (settingskeys.cpp); code never spells a key or a default anywhere else.
enum class SettingKey {
    Language,
    DBConnection,
    DateFormatList,
    DateFormat,
    SalarType,
    WeekStart,
    UserName,
    ComName,
    NewVersion,
    LngCr,
    BlLog,
    FirRun,
    DisPassword,
    Restart,
    ExeName,
    FrNewVersion,
    DBbackup,
    // Terminal links; settings so that tests and slow networks can change them.
    DevConnectTimeout, // ms to wait for a LAN terminal to accept the connection
    DevReadTimeout,    // ms to wait for each read of a reply
    DevServerPort,     // port of the listener for terminals that connect to the PC
    SearchBroadcast,   // where the LAN search and network setting are sent
    SearchPort,        // the terminals' UDP port
    SearchLocalPort,   // our UDP port, where the answers arrive
    TerminalUser,      // credentials a network setting carries, as the terminals leave the factory
    TerminalPassword,
    ExportFolder,      // where the last exported file went; save dialogs start there
};

// The last key, for walking them all.
inline constexpr SettingKey LastSettingKey = SettingKey::ExportFolder;

// One row of the key table: the key's name in the file and its built-in default (a
// QString for text keys, an int for integer keys). A default that depends on where the
// program runs is computed by `computedDefault` instead.
struct SettingInfo
{
    SettingKey key;
    const char *name;
    QVariant defaultValue;
    QString (*computedDefault)() = nullptr;
};

// Every key, one row each, in no particular order.
const QList<SettingInfo> &settingTable();
// The row of a key.
const SettingInfo &settingInfo(SettingKey key);
QString settingName(SettingKey key);
bool settingIsInteger(SettingKey key);
// The built-in default. The connection default names the database in the current
// program folder, so set G_AppPath first.
QVariant settingDefault(SettingKey key);
