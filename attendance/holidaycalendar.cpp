#include "holidaycalendar.h"

#include "datetimevalue.h"
#include "dm.h"

#include <QSqlQuery>
#include <QVariant>

QDate HolidayCalendar::startIn(const QDate &stored, bool perYear, int currentYear)
{
    if (!perYear || !stored.isValid())
        return stored;
    if (stored.month() == 2 && stored.day() == 29 && !QDate::isLeapYear(currentYear))
        return QDate(currentYear, 2, 28);
    return QDate(currentYear, stored.month(), stored.day());
}

bool HolidayCalendar::load(int currentYear)
{
    m_spans.clear();
    QSqlQuery q(DM->con1());
    if (!q.exec(QStringLiteral("select * from Holiday order by Bdate")))
        return false;
    while (q.next()) {
        const auto stored = DateTimeValue::fromDbText(q.value(QStringLiteral("BDate")).toString());
        if (!stored)
            continue;
        Span span;
        // A holiday without a name still marks its days.
        span.name = q.value(QStringLiteral("Name")).toString();
        if (span.name.isNull())
            span.name = QStringLiteral("");
        span.first = startIn(stored->date(), q.value(QStringLiteral("PerYear")).toInt() != 0, currentYear);
        span.days = q.value(QStringLiteral("Days")).toInt();
        m_spans << span;
    }
    return true;
}

QString HolidayCalendar::holidayOn(const QDate &day) const
{
    for (const Span &span : m_spans) {
        if (span.first <= day && day < span.first.addDays(span.days))
            return span.name;
    }
    return QString();
}
