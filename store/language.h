#pragma once

#include <QString>
#include <QStringList>

// Face and character set of every form's font, from section "SysLng".
struct LanguageFont
{
    QString face;
    int charset = 1;
};

extern LanguageFont G_LngFont;
extern int G_PageCode;        // Windows code page for bytes that meet text; 0 = Windows-1252
extern QString G_MsgCaption;  // title of confirmation boxes
extern QStringList G_MessageList;

// List1 .. List12, split at commas (n from 1 to 12).
QStringList &G_List(int n);
// Message n of section "SysMsg"; empty when n is out of range.
QString G_Msg(int n);

// Languages/<G_Language>.lng in the program folder; English.lng when G_Language is not a
// plain name.
QString G_LanguageFilePath();

// Whether the text can name a language file: not empty, and no folder in it ("/", "\\",
// "..") and no control characters, so that it never leads out of Languages/.
bool G_IsLanguageName(const QString &name);

// One text of the language file, or the default when it is missing or empty. When the
// default is blank the file is not read. With G_LngCreatePrefix set, a missing text is
// added to the file under the prefixed key, as a marker for translators. The file is read
// once and read again only when it changes.
QString G_ReadLngString(const QString &section, const QString &key, const QString &defaultValue);

// Reads the font, code page, confirmation caption, the twelve lists and the messages.
void G_LoadLanguage();
