#pragma once

#include <QList>
#include <QSqlRecord>

/**
 * The rules of the kind in force (time-card rules in Scheduled0, or shift rules in
 * Scheduled1 when the salary type is 1), read once, in table order.
 */
class RuleBook
{
public:
    // Reads the table of the salary type; false on a database error.
    bool load(int salaryType);
    static QString tableFor(int salaryType);

    // The employee's rule: the row whose ID is the employee's rule number, else the first
    // default rule, else none (nullptr).
    const QSqlRecord *ruleFor(qint64 classId) const;
    const QList<QSqlRecord> &rules() const { return m_rules; }

private:
    QList<QSqlRecord> m_rules;
};
