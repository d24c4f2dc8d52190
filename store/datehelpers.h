#pragma once

#include "datetimevalue.h"

#include <QChar>
#include <QString>

#include <optional>

// The date format of the whole program (entry G_DateFormatIndex of G_DateFormatList, as
// a Qt format), its separator and the time format. Set by G_ApplyDateFormat.
extern QString G_ShortDateFormat;
extern QChar G_DateSeparator;
extern QString G_TimeFormat;

// Chooses the configured date format (entry 0 when the index is out of range).
void G_ApplyDateFormat();

// Text of a date-time by kind: 1 date, 2 "hh:mm:ss", 3 "HH:mm", 4 date and weekday name,
// 5 "hh:mm AM/PM", 6 "yyyyMMdd", 7 "yyyy-MM-dd HH:mm:ss", any other date and time.
// The value 0 (no date) gives an empty text for every kind.
QString G_DateToText(int kind, const DateTimeValue &value);

// Parses text by kind: 1 a date in the configured format, 2 a time, 7 the fixed form
// "yyyy-MM-dd HH:mm:ss", any other a date and time in the configured format.
// Returns nothing when the text does not parse.
std::optional<DateTimeValue> G_TextToDate(const QString &text, int kind);
