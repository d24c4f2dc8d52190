/*
 * Reads one employee's punches within a fixed date range. The bounds are turned into database text
 * once and the statement is prepared once in the constructor; each read reruns it with a new user
 * id.
 */
#include "periodpunches.h"

#include "datetimevalue.h"
#include "statement.h"

#include <QSqlRecord>

PeriodPunches::PeriodPunches(QSqlDatabase db, const QDate &from, const QDate &before)
    : m_query(db)
    , m_from(DateTimeValue::fromDate(from).toDbText())
    , m_before(DateTimeValue::fromDate(before).toDbText())
{
    // Forward-only, as each result is read once from start to end.
    m_query.setForwardOnly(true);
    m_prepared = prepareStatement(
        m_query, QStringLiteral("Select * from checkinout where userid = :userid and checktime >= :dtfr and checktime < :dtto order by checktime"));
}

DbResult PeriodPunches::read(qint64 userId, const Row &row)
{
    // A failed prepare is returned again by every read.
    if (!m_prepared)
        return m_prepared;
    const DbResult result = rerun(m_query, {{QStringLiteral(":userid"), userId}, {QStringLiteral(":dtfr"), m_from}, {QStringLiteral(":dtto"), m_before}});
    if (!result)
        return result;
    const QSqlRecord fields = m_query.record();
    // Column positions are found by name from each result rather than assumed.
    const int time = fields.indexOf(QStringLiteral("CheckTime"));
    const int sensor = fields.indexOf(QStringLiteral("Sensorid"));
    const int reason = fields.indexOf(QStringLiteral("Reason"));
    while (m_query.next()) {
        const auto at = DateTimeValue::fromDbText(m_query.value(time).toString());
        if (at)
            row(at->msecs() / 1000, m_query.value(sensor).toInt(), m_query.value(reason).toString());
    }
    return result;
}
