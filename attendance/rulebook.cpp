#include "rulebook.h"

#include "dm.h"

#include <QSqlQuery>
#include <QVariant>

QString RuleBook::tableFor(int salaryType)
{
    return salaryType == 1 ? QStringLiteral("scheduled1") : QStringLiteral("scheduled0");
}

bool RuleBook::load(int salaryType)
{
    m_rules.clear();
    QSqlQuery q(DM->con1());
    if (!q.exec(QStringLiteral("Select * from ") + tableFor(salaryType)))
        return false;
    while (q.next())
        m_rules << q.record();
    return true;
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
