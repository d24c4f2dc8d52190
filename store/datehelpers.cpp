/*
 * Holds the program-wide date and time formats and converts DateTimeValue to and from text by a
 * numeric kind. G_ApplyDateFormat reads G_DateFormatList and G_DateFormatIndex, so it must run
 * after they are filled; until then the yyyy-MM-dd defaults below apply. Formatting and time
 * parsing use the C locale, so the output does not depend on the system's language. The exception
 * is weekday names, which come from the program's own list when that list is long enough.
 */
#include "datehelpers.h"

#include "language.h"
#include "settings.h"

#include <QLocale>

QString G_ShortDateFormat = QStringLiteral("yyyy-MM-dd");
QChar G_DateSeparator = QLatin1Char('-');
QString G_TimeFormat = QStringLiteral("hh:mm:ss");

namespace {

// A date format never shows minutes, so a lower-case "m" written in the old style means
// the month, as it does for the program's users.
QString qtDateFormat(QString format)
{
    // Every lower-case m becomes M, so "dd/mm/yyyy" becomes "dd/MM/yyyy".
    return format.replace(QLatin1Char('m'), QLatin1Char('M'));
}

QString weekdayName(const QDate &date)
{
    // dayOfWeek gives 1 for Monday through 7 for Sunday, so % 7 maps Sunday to 0 and Monday to 1.
    // The list is therefore read Sunday first. An index past the list's end falls back to the C
    // locale's short day name.
    const QStringList &names = G_List(9);
    const int index = date.dayOfWeek() % 7; // Sunday first
    if (index < names.size())
        return names.at(index);
    return QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

std::optional<QTime> parseTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The formats are tried in order. Single-letter fields accept one or two digits, so "9:5"
    // gives 09:05:00, and the AP forms take a trailing AM or PM.
    for (const char *format : {"h:m:s", "h:m", "h:m:s AP", "h:m AP"}) {
        const QTime time = QLocale::c().toTime(trimmed, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString &text)
{
    // Only the configured format is accepted; a date written in another order does not parse.
    const QDate date = QDate::fromString(text.trimmed(), G_ShortDateFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

void G_ApplyDateFormat()
{
    // value falls back to entry 0 when the index is out of range, and to an empty text when the
    // list is empty. An empty text leaves all three formats unchanged.
    const QString format = G_DateFormatList.value(G_DateFormatIndex, G_DateFormatList.value(0));
    if (format.isEmpty())
        return;
    G_ShortDateFormat = qtDateFormat(format);
    // The separator is the first character that is not an ASCII letter, such as "/" in
    // "dd/mm/yyyy". A format with no such character keeps the previous separator.
    for (const QChar c : format) {
        if (!(c.isLetter() && c.unicode() < 128)) {
            G_DateSeparator = c;
            break;
        }
    }
    G_TimeFormat = QStringLiteral("hh:mm:ss");
}

QString G_DateToText(int kind, const DateTimeValue &value)
{
    // Zero milliseconds (1899-12-30 00:00) counts as no date, so even kind 2 gives an empty text
    // for midnight on day 0.
    if (value.isZero())
        return QString();
    const QDateTime dt = value.toDateTime();
    const QLocale c = QLocale::c();
    switch (kind) {
    case 1:
        return c.toString(dt.date(), G_ShortDateFormat);
    case 2:
        return c.toString(dt.time(), QStringLiteral("hh:mm:ss"));
    case 3:
        return c.toString(dt.time(), QStringLiteral("HH:mm"));
    case 4:
        return c.toString(dt.date(), G_ShortDateFormat) + QLatin1Char(' ') + weekdayName(dt.date());
    case 5:
        return c.toString(dt.time(), QStringLiteral("hh:mm AP"));
    case 6:
        return c.toString(dt.date(), QStringLiteral("yyyyMMdd"));
    case 7:
        return value.toDbText();
    default:
        return c.toString(dt.date(), G_ShortDateFormat) + QLatin1Char(' ') + c.toString(dt.time(), G_TimeFormat);
    }
}

std::optional<DateTimeValue> G_TextToDate(const QString &text, int kind)
{
    switch (kind) {
    case 1:
        if (const auto date = parseDate(text))
            return DateTimeValue::fromDate(*date);
        return std::nullopt;
    case 2:
        if (const auto time = parseTime(text))
            return DateTimeValue::fromTime(*time);
        return std::nullopt;
    case 7: {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            return std::nullopt;
        return DateTimeValue::fromDateTime(dt);
    }
    // The text before the first blank is the date and the rest is the time, so "<date> 7:30" adds
    // 27000 seconds to the date's midnight. Text with no blank is read as a date at midnight.
    default: {
        const QString trimmed = text.trimmed();
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        const auto date = parseDate(blank < 0 ? trimmed : trimmed.left(blank));
        if (!date)
            return std::nullopt;
        if (blank < 0)
            return DateTimeValue::fromDate(*date);
        const auto time = parseTime(trimmed.mid(blank + 1));
        if (!time)
            return std::nullopt;
        return DateTimeValue::fromDate(*date).addSecs(time->msecsSinceStartOfDay() / 1000);
    }
    }
}
