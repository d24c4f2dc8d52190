/*
 * Reads, adds and removes rows of the Holiday table, whose start date is stored as text that
 * DateTimeValue writes and reads back. list and isTaken parse that text; list leaves an unreadable
 * date invalid, and isTaken skips it.
 */
#include "holidays.h"

#include "datetimevalue.h"
#include "statement.h"

#include <QSqlQuery>

Holidays::Holidays(QSqlDatabase db)
    : m_db(std::move(db))
{
}

GridRows Holidays::select() const
{
    GridRows rows{QSqlQuery(m_db), DbResult()};
    // There is no order by, so rows come in table order, unlike list.
    rows.result = execute(rows.query, QStringLiteral("select * from Holiday"));
    return rows;
}

DbResult Holidays::list(QList<HolidayRow> *holidays) const
{
    holidays->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select * from Holiday order by Bdate"));
    while (result && q.next()) {
        HolidayRow row;
        row.id = q.value(QStringLiteral("Holidayid")).toLongLong();
        row.name = q.value(QStringLiteral("Name")).toString();
        const auto start = DateTimeValue::fromDbText(q.value(QStringLiteral("BDate")).toString());
        // A date that fails to parse leaves start invalid, and the row is still listed.
        if (start)
            row.start = start->date();
        row.days = q.value(QStringLiteral("Days")).toInt();
        row.perYear = q.value(QStringLiteral("PerYear")).toInt() != 0;
        holidays->append(row);
    }
    return result;
}

DbResult Holidays::add(const QString &name, const QDate &start, int days, bool perYear)
{
    QSqlQuery q(m_db);
    return execute(q, QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values (:Name,:BDate,:Days,:PerYear)"),
                   {{QStringLiteral(":Name"), name},
                    {QStringLiteral(":BDate"), DateTimeValue::fromDate(start).toDbText()},
                    {QStringLiteral(":Days"), days},
                    {QStringLiteral(":PerYear"), perYear ? 1 : 0}});
}

DbResult Holidays::isTaken(const QString &name, const QDate &start, bool perYear, bool *taken) const
{
    *taken = false;
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select BDate,PerYear from Holiday where Name = :Name"), {{QStringLiteral(":Name"), name}});
    // The loop stops at the first match; a row whose date does not parse is skipped.
    while (result && !*taken && q.next()) {
        const auto stored = DateTimeValue::fromDbText(q.value(0).toString());
        if (!stored)
            continue;
        const QDate day = stored->date();
        const bool bothYearly = perYear && q.value(1).toInt() != 0;
        *taken = day == start || (bothYearly && day.month() == start.month() && day.day() == start.day());
    }
    return result;
}

DbResult Holidays::remove(qint64 id)
{
    QSqlQuery q(m_db);
    return execute(q, QStringLiteral("delete from Holiday where Holidayid = :id"), {{QStringLiteral(":id"), id}});
}
