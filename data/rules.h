#pragma once

#include "dbresult.h"
#include "gridrows.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The two kinds of rule: time-card rules (table Scheduled0) and shift rules (Scheduled1).
enum class RuleKind { TimeCard, Shift };

// The kind in force for a salary type: shift rules for 1, time-card rules otherwise.
RuleKind ruleKindFor(int salaryType);

// A rule as the lists name it.
struct RuleName
{
    QString name;
    qint64 id = 0;
};

/**
 * The rules of one kind. At most one rule of a table is the default (DefaultRules = 1);
 * the operations that change the default keep it so.
 */
class Rules
{
public:
    Rules(QSqlDatabase db, RuleKind kind);

    // The columns an editor may write, besides ID.
    static QStringList columns(RuleKind kind);

    // Every rule, in table order, for a grid.
    GridRows select() const;
    // The same rules as records (every column), in table order.
    DbResult list(QList<QSqlRecord> *rules) const;
    // Names and numbers, the default rule first.
    DbResult namesDefaultFirst(QList<RuleName> *rules) const;

    /**
     * Adds (id = -1) or updates rule `id` with `values` (column name -> value; names
     * outside columns() are refused) and, with makeDefault, makes it the only default.
     * *savedId gets the rule's number. All or nothing.
     */
    DbResult save(qint64 id, const QVariantMap &values, bool makeDefault, qint64 *savedId = nullptr);
    // Makes rule `id` the only default of its table.
    DbResult makeDefault(qint64 id);
    /**
     * Removes rule `id`, makes the first remaining rule in table order the default and
     * gives the removed rule's employees that default. All or nothing; *newDefault gets
     * the new default's number (0 when no rule is left).
     */
    DbResult remove(qint64 id, qint64 *newDefault = nullptr);

private:
    QString table() const;

    QSqlDatabase m_db;
    RuleKind m_kind;
};
