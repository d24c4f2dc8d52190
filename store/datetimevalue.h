#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/**
 * A date-time on the scale the whole system uses: days since 1899-12-30 00:00, the time of
 * day as the fraction. Held as whole milliseconds so that conversions never gain or lose a
 * second through floating point. Local wall-clock time, no time zone.
 *
 * The database stores it only as canonical text "yyyy-MM-dd HH:mm:ss" (a time of day alone
 * as "1899-12-30 HH:mm:ss"); bind it with toDbText(), never a QDateTime.
 */
class DateTimeValue
{
public:
    constexpr DateTimeValue() = default;

    static DateTimeValue fromDays(double days);
    static constexpr DateTimeValue fromMSecs(qint64 msecs) { return DateTimeValue(msecs); }
    static DateTimeValue fromDateTime(const QDateTime &dateTime);
    static DateTimeValue fromDate(const QDate &date);
    static DateTimeValue fromTime(const QTime &time); // on day 0
    static DateTimeValue current();
    // Parses the canonical database text (a bare date is accepted too).
    static std::optional<DateTimeValue> fromDbText(const QString &text);

    constexpr qint64 msecs() const { return m_msecs; }
    double days() const;
    bool isZero() const { return m_msecs == 0; }

    QDate date() const;
    QTime time() const;
    QDateTime toDateTime() const;
    QString toDbText() const;
    // Whole days since 1899-12-30 (the integer part of days(), toward minus infinity).
    qint64 dayNumber() const;

    DateTimeValue addSecs(qint64 secs) const { return DateTimeValue(m_msecs + secs * 1000); }
    DateTimeValue addDays(qint64 days) const { return DateTimeValue(m_msecs + days * MSecsPerDay); }

    friend constexpr auto operator<=>(DateTimeValue, DateTimeValue) = default;

    static constexpr qint64 MSecsPerDay = 86400000;
    static QDate epochDate() { return QDate(1899, 12, 30); }

private:
    constexpr explicit DateTimeValue(qint64 msecs) : m_msecs(msecs) {}

    qint64 m_msecs = 0;
};
