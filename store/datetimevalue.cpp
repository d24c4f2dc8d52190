/*
 * Converts DateTimeValue, a signed millisecond count from 1899-12-30 00:00, to and from days, Qt
 * dates and times, and the database text. Date and time reading goes through dayNumber, which
 * splits the count into a whole day and a time of day that is never negative, so values before the
 * epoch read correctly. The database text has a fast path in each direction, hand-checked parsing
 * and hand-built formatting, with Qt's general functions as the fallback.
 */
#include "datetimevalue.h"

#include <cmath>

namespace {
const QString dbFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

DateTimeValue DateTimeValue::fromDays(double days)
{
    // llround rounds to the nearest millisecond, so 1.5 days gives 129600000.
    return DateTimeValue(std::llround(days * MSecsPerDay));
}

DateTimeValue DateTimeValue::fromDate(const QDate &date)
{
    return DateTimeValue(epochDate().daysTo(date) * MSecsPerDay);
}

DateTimeValue DateTimeValue::fromTime(const QTime &time)
{
    return DateTimeValue(time.msecsSinceStartOfDay());
}

DateTimeValue DateTimeValue::fromDateTime(const QDateTime &dateTime)
{
    return DateTimeValue(fromDate(dateTime.date()).m_msecs + dateTime.time().msecsSinceStartOfDay());
}

DateTimeValue DateTimeValue::current()
{
    return fromDateTime(QDateTime::currentDateTime());
}

namespace {

// "yyyy-MM-dd HH:mm:ss" read digit by digit: report runs read one per punch.
std::optional<DateTimeValue> fromCanonical(const QString &text)
{
    // Only the exact 19-character form with its separators is handled here; anything else falls
    // through to the slower parsing in fromDbText.
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-') || text.at(10) != QLatin1Char(' ')
        || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return std::nullopt;
    // A non-digit clears *ok and gives 0. The remaining calls still run, but the value is rejected
    // at the end.
    auto digits = [&text](int at, int count, bool *ok) {
        int value = 0;
        for (int i = at; i < at + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9') {
                *ok = false;
                return 0;
            }
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    bool ok = true;
    const QDate date(digits(0, 4, &ok), digits(5, 2, &ok), digits(8, 2, &ok));
    const int h = digits(11, 2, &ok);
    const int m = digits(14, 2, &ok);
    const int s = digits(17, 2, &ok);
    // QDate rejects an impossible day, such as the 31st of a 30-day month, while hours, minutes
    // and seconds are range-checked by hand.
    if (!ok || !date.isValid() || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return DateTimeValue::fromDate(date).addSecs(h * 3600 + m * 60 + s);
}

} // namespace

std::optional<DateTimeValue> DateTimeValue::fromDbText(const QString &text)
{
    if (const auto fast = fromCanonical(text))
        return fast;
    // The fallback trims blanks and also accepts a bare yyyy-MM-dd, read as midnight of that day.
    const QString trimmed = text.trimmed();
    QDateTime parsed = QDateTime::fromString(trimmed, dbFormat);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return std::nullopt;
        return fromDate(date);
    }
    return fromDateTime(parsed);
}

double DateTimeValue::days() const
{
    return static_cast<double>(m_msecs) / MSecsPerDay;
}

qint64 DateTimeValue::dayNumber() const
{
    // Integer division truncates toward zero, so a negative remainder steps back one day. For
    // example, -1 ms gives day -1 rather than 0, and time() then gives 23:59:59.999.
    qint64 day = m_msecs / MSecsPerDay;
    if (m_msecs % MSecsPerDay < 0)
        --day;
    return day;
}

QDate DateTimeValue::date() const
{
    return epochDate().addDays(dayNumber());
}

QTime DateTimeValue::time() const
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(m_msecs - dayNumber() * MSecsPerDay));
}

QDateTime DateTimeValue::toDateTime() const
{
    return QDateTime(date(), time());
}

QString DateTimeValue::toDbText() const
{
    // Written by hand: downloads format one of these per punch, and the general
    // formatter is several times slower.
    int year = 0;
    int month = 0;
    int day = 0;
    date().getDate(&year, &month, &day);
    // Milliseconds within the day are dropped to give whole seconds.
    const qint64 secs = (m_msecs - dayNumber() * MSecsPerDay) / 1000;
    const int fields[] = {static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)};
    char text[20];
    auto two = [&text](int at, int value) {
        text[at] = static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    // Years outside 0..9999 do not fit in four digits, so they go through Qt's formatter instead.
    if (year < 0 || year > 9999)
        return date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time().toString(QStringLiteral("HH:mm:ss"));
    // The year is written as two pairs of digits, so 1987 becomes "19" then "87".
    two(0, year / 100);
    two(2, year % 100);
    text[4] = '-';
    two(5, month);
    text[7] = '-';
    two(8, day);
    text[10] = ' ';
    two(11, fields[0]);
    text[13] = ':';
    two(14, fields[1]);
    text[16] = ':';
    two(17, fields[2]);
    // Exactly 19 characters are taken, so text[19] is neither written nor read.
    return QString::fromLatin1(text, 19);
}
