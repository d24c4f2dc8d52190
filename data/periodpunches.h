#pragma once

#include "dbresult.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

/**
 * The punches of one employee within a period, in time order: the calculation reads
 * every listed employee's punches through one prepared statement.
 */
class PeriodPunches
{
public:
    // One punch: seconds since 1899-12-30 00:00, the terminal (-1 for a manual punch),
    // the reason given for a manual punch.
    using Row = std::function<void(qint64 secs, int sensorId, const QString &reason)>;

    // Punches from the start of `from` up to, not including, the start of `before`.
    PeriodPunches(QSqlDatabase db, const QDate &from, const QDate &before);

    // Calls `row` for each punch of the employee whose time can be read.
    DbResult read(qint64 userId, const Row &row);

private:
    QSqlQuery m_query;
    DbResult m_prepared;
    QString m_from;
    QString m_before;
};
