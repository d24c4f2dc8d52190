#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Messages of the screens beyond the numbered system messages. They live in the language
// file's section "ScreenText" under the key names of screentexts.cpp, with English defaults;
// each is one line (a profile file has no others), so screens join them with line breaks.
enum class ScreenText {
    ClearExpiredAsk,          // %1 the day
    ClearExpiredNothing,      // %1 the day
    DeleteSelectedAsk,
    PunchRecordCount,         // %1 how many
    LeaveEntryCount,          // %1 how many
    LeaveEndsBeforeStart,
    EmployeeNumberNotNumber,
    EmployeeNameEmpty,
    CardNotNumber,
    HolidayNameEmpty,
    HolidayExists,            // %1 the name, %2 the first day
    LastRuleStays,
    TerminalPortRange,
};

inline const QString G_ScreenTextSection = QStringLiteral("ScreenText");

// The text in the user's language, or the English default.
QString G_ScreenText(ScreenText text);

// Every (key, English default), for the language-file generator.
QList<QPair<QString, QString>> G_ScreenTextDefaults();
