/*
 * Loads stored holidays into spans, moving yearly ones into one given year, and answers which span
 * covers a day by a linear scan in load order.
 */
#include "holidaycalendar.h"

#include "holidays.h"

QDate HolidayCalendar::startIn(const QDate &stored, bool perYear, int currentYear)
{
    if (!perYear || !stored.isValid())
        return stored;
    // A yearly 29 February falls on 28 February in a year that is not a leap year.
    if (stored.month() == 2 && stored.day() == 29 && !QDate::isLeapYear(currentYear))
        return QDate(currentYear, 2, 28);
    return QDate(currentYear, stored.month(), stored.day());
}

DbResult HolidayCalendar::load(QSqlDatabase db, int currentYear)
{
    m_spans.clear();
    QList<HolidayRow> holidays;
    const DbResult result = Holidays(std::move(db)).list(&holidays);
    for (const HolidayRow &holiday : std::as_const(holidays)) {
        if (!holiday.start.isValid())
            continue;
        Span span;
        // A holiday without a name still marks its days.
        span.name = holiday.name.isNull() ? QStringLiteral("") : holiday.name;
        span.first = startIn(holiday.start, holiday.perYear, currentYear);
        span.days = holiday.days;
        m_spans << span;
    }
    return result;
}

QString HolidayCalendar::holidayOn(const QDate &day) const
{
    for (const Span &span : m_spans) {
        // The first day is included: a 3-day span starting on the 10th covers the 10th to the
        // 12th, and 0 or fewer days cover nothing.
        if (span.first <= day && day < span.first.addDays(span.days))
            return span.name;
    }
    return QString();
}
