#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The employee-number tool's messages and words, in the language file's section "DBUser"
// under the key names below, with their English defaults.
enum class IdmoverText {
    BackupFirst,   // msg0: the last backup is older than a day; continue?
    Incomplete,    // msg1: the fill text is not a whole number
    CloseMain,     // msg2: another Idmover, Punchbook or a punchctl job works on the folder
    NoIniFile,     // neither settings file lies in the program folder
    OpenDatabase,  // status while the database is opened
    OpenQuery,     // status while the employees are read
    Done,          // the run has ended
    PadSides,      // the items of the fill-side lists: front, behind
};

inline const QString G_IdmoverSection = QStringLiteral("DBUser");

// The text in the user's language, or the English default.
QString G_IdmoverText(IdmoverText text);

// Every (key, English default), for the language-file generator.
QList<QPair<QString, QString>> G_IdmoverTextDefaults();
