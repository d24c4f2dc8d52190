#pragma once

#include "settingskeys.h"

#include <QString>
#include <QStringList>

// Section of VOX_Lite.ini that holds every setting of the three programs.
inline const QString G_SysControl = QStringLiteral("SYSCONTROL");

// Full path of VOX_Lite.ini in the program folder.
QString G_IniPath();

// One key of VOX_Lite.ini. Each call opens, reads or writes, and closes the file.
QString G_IniReadString(const QString &section, const QString &key, const QString &defaultValue);
int G_IniReadInteger(const QString &section, const QString &key, int defaultValue);
bool G_IniWriteString(const QString &section, const QString &key, const QString &value);
bool G_IniWriteInteger(const QString &section, const QString &key, int value);

// A key of section SYSCONTROL with its default from the key table.
QString G_ReadSettingText(SettingKey key);
int G_ReadSettingInteger(SettingKey key);
bool G_WriteSetting(SettingKey key, const QString &value);
bool G_WriteSetting(SettingKey key, int value);

// Settings copied into globals at start-up and kept for the run.
extern QString G_Language;
extern QString G_DBConnection;
extern QStringList G_DateFormatList;
extern int G_DateFormatIndex;
extern int G_SalaryType;
extern int G_WeekStart;
extern QString G_UserName;
extern QString G_CompanyName;
extern QString G_NewVersion;
extern QString G_LngCreatePrefix;
extern int G_LogFlags;

// Fills the globals above from VOX_Lite.ini.
void G_LoadSettings();

// The first-run language choice: when FirRun is above 0, maps the installer's language
// (Registry.ini) through MrvDefine.ini into Language, then clears FirRun.
void G_FirstRun();

// Where the installer's registry value lives on this platform.
inline const QString G_RegistryFileName = QStringLiteral("Registry.ini");
inline const QString G_RegistrySection = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Morla\\Vantrella Rudu");
