#include "datetimevalue.h"

#include <cmath>

namespace {
const QString dbFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

DateTimeValue DateTimeValue::fromDays(double days)
{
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

std::optional<DateTimeValue> DateTimeValue::fromDbText(const QString &text)
{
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
    return date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time().toString(QStringLiteral("HH:mm:ss"));
}
