/*
 * Reads the rule table of the salary type into a list and finds an employee's rule by ID, falling
 * back to the first default rule.
 */
#include "rulebook.h"

#include "rules.h"

#include <QVariant>

DbResult RuleBook::load(QSqlDatabase db, int salaryType)
{
    return Rules(std::move(db), ruleKindFor(salaryType)).list(&m_rules);
}

const QSqlRecord *RuleBook::ruleFor(qint64 classId) const
{
    for (const QSqlRecord &rule : m_rules) {
        if (rule.value(QStringLiteral("ID")).toLongLong() == classId)
            return &rule;
    }
    for (const QSqlRecord &rule : m_rules) {
        if (rule.value(QStringLiteral("DefaultRules")).toInt() == 1)
            return &rule;
    }
    return nullptr;
}
