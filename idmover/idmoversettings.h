#pragma once

#include "datetimevalue.h"

#include <QString>

#include <optional>

/**
 * Which database the employee-number tool works on, found through the settings file in
 * the program folder: VOX_Lite.ini names a database of our own layout; "Zez.ini", when it
 * is there too, wins and names a database of the larger standard layout.
 */
struct IdmoverSettings
{
    enum class Edition
    {
        None,     // neither file: the program cannot run
        Lite,     // VOX_Lite.ini, our layout
        Standard, // Zez.ini, the standard layout
    };

    Edition edition = Edition::None;
    QString language = QStringLiteral("English");
    QString connection;
    std::optional<DateTimeValue> lastBackup; // nothing when never made or unreadable

    static inline const QString LiteFileName = QStringLiteral("VOX_Lite.ini");
    static inline const QString StandardFileName = QStringLiteral("Zez.ini");
    static inline const QString StandardSection = QStringLiteral("System");

    // Reads the files of G_AppPath. VOX_Lite.ini also fills the settings globals (date
    // format, language-file options), as for every program of the suite; G_Language is
    // set to the language found.
    static IdmoverSettings read();

    // The last backup was made less than a day before `now`.
    bool backupIsRecent(const DateTimeValue &now) const;
};

// Writes the connection string, scrambled, as "DBConnection" of section "System" of
// Zez.ini in the folder, keeping what else the file holds (a new file is readable by its
// owner only). Refuses an unknown provider, a missing "Data Source" and any password.
bool G_WriteStandardSettings(const QString &folder, const QString &connection, QString *error);
