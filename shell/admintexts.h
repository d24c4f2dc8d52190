#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Messages of the settings, backup and about windows and of the Home clock that the
// language tables did not have. They live in the language file's section "AdminMsg" under
// the key names below, with these English defaults.
enum class AdminText {
    SettingsNotWritten, // %1: the settings file
    PictureMissing,     // %1: the pictures that could not be read
    RenumberingRuns,    // the employee-number tool works on this program folder
};

inline const QString G_AdminMsgSection = QStringLiteral("AdminMsg");

// The text in the user's language, or the English default.
QString G_AdminText(AdminText text);

// Every (key, English default), for the language-file generator.
QList<QPair<QString, QString>> G_AdminTextDefaults();
