/*
 * Holds the program-wide settings from VOX_Lite.ini in the program's folder and wraps ProfileFile
 * for that file; each read or write opens the file afresh. G_LoadSettings fills the globals from
 * section G_SysControl, each key falling back to its default, and G_FirstRun carries the
 * installer's language into the file once.
 */
#include "settings.h"

#include "language.h"

#include "apppath.h"
#include "profilefile.h"
#include "textsplit.h"

#include <QFile>

QString G_Language;
QString G_DBConnection;
QStringList G_DateFormatList;
int G_DateFormatIndex = 0;
int G_SalaryType = 0;
int G_WeekStart = 0;
QString G_UserName;
QString G_CompanyName;
QString G_NewVersion;
QString G_LngCreatePrefix;
int G_LogFlags = 0;

QString G_IniPath()
{
    // G_AppPath is joined with no separator added.
    return G_AppPath + QStringLiteral("VOX_Lite.ini");
}

QString G_IniReadString(const QString &section, const QString &key, const QString &defaultValue)
{
    return ProfileFile(G_IniPath()).readString(section, key, defaultValue);
}

int G_IniReadInteger(const QString &section, const QString &key, int defaultValue)
{
    return ProfileFile(G_IniPath()).readInteger(section, key, defaultValue);
}

bool G_IniWriteString(const QString &section, const QString &key, const QString &value)
{
    return ProfileFile(G_IniPath()).writeString(section, key, value);
}

bool G_IniWriteInteger(const QString &section, const QString &key, int value)
{
    return ProfileFile(G_IniPath()).writeInteger(section, key, value);
}

QString G_ReadSettingText(SettingKey key)
{
    // A missing key gives the key's default; a key present with an empty value gives empty.
    return G_IniReadString(G_SysControl, settingName(key), settingDefault(key).toString());
}

int G_ReadSettingInteger(SettingKey key)
{
    // A value that is not a decimal number also gives the default.
    return G_IniReadInteger(G_SysControl, settingName(key), settingDefault(key).toInt());
}

bool G_WriteSetting(SettingKey key, const QString &value)
{
    return G_IniWriteString(G_SysControl, settingName(key), value);
}

bool G_WriteSetting(SettingKey key, int value)
{
    return G_IniWriteInteger(G_SysControl, settingName(key), value);
}

void G_LoadSettings()
{
    G_Language = G_ReadSettingText(SettingKey::Language);
    // The name becomes part of a path: one that leads out of Languages/ is not taken.
    if (!G_IsLanguageName(G_Language))
        G_Language = settingDefault(SettingKey::Language).toString();
    G_DBConnection = G_ReadSettingText(SettingKey::DBConnection);
    // The list is split at commas.
    G_DateFormatList = G_SplitString(G_ReadSettingText(SettingKey::DateFormatList), QLatin1Char(','));
    G_SalaryType = G_ReadSettingInteger(SettingKey::SalarType);
    G_DateFormatIndex = G_ReadSettingInteger(SettingKey::DateFormat);
    G_WeekStart = G_ReadSettingInteger(SettingKey::WeekStart);
    G_UserName = G_ReadSettingText(SettingKey::UserName);
    G_CompanyName = G_ReadSettingText(SettingKey::ComName);
    G_NewVersion = G_ReadSettingText(SettingKey::NewVersion);
    G_LngCreatePrefix = G_ReadSettingText(SettingKey::LngCr);
    G_LogFlags = G_ReadSettingInteger(SettingKey::BlLog);
}

void G_FirstRun()
{
    // Only a positive FirRun value runs this.
    if (G_ReadSettingInteger(SettingKey::FirRun) <= 0)
        return;
    const ProfileFile languageMap(G_AppPath + QStringLiteral("MrvDefine.ini"));
    const ProfileFile registry(G_AppPath + G_RegistryFileName);
    // The registry file counts only when it exists and holds the section, whatever the case of the
    // section's name.
    const bool keyOpens = QFile::exists(registry.path())
        && registry.sectionNames().contains(G_RegistrySection, Qt::CaseInsensitive);
    if (keyOpens) {
        const QString installerLanguage = registry.readString(G_RegistrySection, QStringLiteral("Language"), QString());
        const QString languageId = QStringLiteral("LanguageID");
        // MrvDefine.ini maps the installer's language value, as a key of section LanguageID, to a
        // language name.
        QString language = languageMap.readString(languageId, installerLanguage, QString());
        if (language.isEmpty()) {
            // An unmapped installer language is recorded there as a key with an empty value, and
            // English is used.
            languageMap.writeString(languageId, installerLanguage, QString());
            language = QStringLiteral("English");
        } else if (!G_IsLanguageName(language)) {
            // A mapped name that fails G_IsLanguageName also falls back to English.
            language = QStringLiteral("English");
        }
        G_WriteSetting(SettingKey::Language, language);
    }
    // Cleared whether or not the registry section was found, so later starts skip all of this.
    G_WriteSetting(SettingKey::FirRun, 0);
}
