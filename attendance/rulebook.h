#pragma once

#include "dbresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>

/**
 * The rules of the kind in force (time-card rules in Scheduled0, or shift rules in
 * Scheduled1 when the salary type is 1), read once, in table order.
 */
class RuleBook
{
public:
    // Reads the table of the salary type; on failure the book is empty.
    DbResult load(QSqlDatabase db, int salaryType);

    // The employee's rule: the row whose ID is the employee's rule number, else the first
    // default rule, else none (nullptr).
    const QSqlRecord *ruleFor(qint64 classId) const;
    const QList<QSqlRecord> &rules() const { return m_rules; }

private:
    QList<QSqlRecord> m_rules;
};
