#pragma once

#include "dbresult.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

/**
 * The holidays, in the order of their stored first day. A yearly holiday counts in the
 * year given at load time (the year of the PC clock when a report runs); a yearly 29
 * February falls on 28 February in a year without that day.
 */
class HolidayCalendar
{
public:
    // Reads the holidays; on failure the calendar is empty.
    DbResult load(QSqlDatabase db, int currentYear);

    // The name of the first holiday covering the day, or an empty text.
    QString holidayOn(const QDate &day) const;
    bool isHoliday(const QDate &day) const { return !holidayOn(day).isNull(); }

    struct Span
    {
        QString name;
        QDate first;
        int days = 0;
    };
    const QList<Span> &spans() const { return m_spans; }
    // A stored holiday as it falls in the given year (the date itself unless yearly).
    static QDate startIn(const QDate &stored, bool perYear, int currentYear);

private:
    QList<Span> m_spans;
};
