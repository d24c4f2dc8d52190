/*
 * Reads and changes the rule rows of one table, chosen by RuleKind, and keeps its default flag
 * consistent. Each change opens a Transaction and returns before commit() at the first failed
 * step; save and remove call makeDefault, whose own Transaction then runs inside theirs. Column
 * names from callers are checked against columns() before they enter statement text, while values
 * are bound. remove also moves employees in userinfo from the deleted rule to the new default.
 */
#include "rules.h"

#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

RuleKind ruleKindFor(int salaryType)
{
    // Only the exact value 1 selects shift rules; 0, 2 or any other number selects time-card
    // rules.
    return salaryType == 1 ? RuleKind::Shift : RuleKind::TimeCard;
}

Rules::Rules(QSqlDatabase db, RuleKind kind)
    : m_db(std::move(db))
    , m_kind(kind)
{
}

QString Rules::table() const
{
    return m_kind == RuleKind::Shift ? QStringLiteral("scheduled1") : QStringLiteral("scheduled0");
}

QStringList Rules::columns(RuleKind kind)
{
    if (kind == RuleKind::Shift)
        return {QStringLiteral("ClassName"),     QStringLiteral("WeekDay"),        QStringLiteral("OnDuty"),
                QStringLiteral("OffDuty"),       QStringLiteral("BLRTR"),          QStringLiteral("RTR"),
                QStringLiteral("BlInOvertime"),  QStringLiteral("InOvertime"),     QStringLiteral("BlOutOverTime"),
                QStringLiteral("OutOverTime"),   QStringLiteral("BlWeekOverTime"), QStringLiteral("DefaultRules")};
    return {QStringLiteral("ClassName"),      QStringLiteral("WeekDay"),        QStringLiteral("OverTimeBl"),
            QStringLiteral("OverTimeHourse"), QStringLiteral("OverTimeType"),   QStringLiteral("WeekendOverTime"),
            QStringLiteral("Holiday"),        QStringLiteral("Vacation"),       QStringLiteral("Sick"),
            QStringLiteral("RegularPayRate"), QStringLiteral("OverTimePayRate"), QStringLiteral("RoundClockBL"),
            QStringLiteral("RoundClock"),     QStringLiteral("DefaultRules")};
}

GridRows Rules::select() const
{
    // The query is not set forward-only, so the grid can move back and forth over the rows it
    // holds.
    GridRows rows{QSqlQuery(m_db), DbResult()};
    rows.result = execute(rows.query, QStringLiteral("select * from ") + table());
    return rows;
}

DbResult Rules::list(QList<QSqlRecord> *rules) const
{
    rules->clear();
    QSqlQuery q(m_db);
    // The rows are read once, front to back, so the driver need not keep earlier rows.
    q.setForwardOnly(true);
    const DbResult result = execute(q, QStringLiteral("Select * from ") + table());
    while (result && q.next())
        rules->append(q.record());
    return result;
}

DbResult Rules::namesDefaultFirst(QList<RuleName> *rules) const
{
    rules->clear();
    QSqlQuery q(m_db);
    // Sorting DefaultRules descending puts the rule marked 1 before those marked 0; the order
    // among the rest is the engine's.
    const DbResult result = execute(q, QStringLiteral("Select * From %1 order by DefaultRules desc").arg(table()));
    while (result && q.next())
        rules->append({q.value(QStringLiteral("classname")).toString(), q.value(QStringLiteral("ID")).toLongLong()});
    return result;
}

DbResult Rules::save(qint64 id, const QVariantMap &values, bool makeDefault, qint64 *savedId)
{
    const QStringList known = columns(m_kind);
    QStringList names;
    Bindings bindings;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Column names become part of the statement, so only the table's own are taken.
        if (!known.contains(it.key(), Qt::CaseInsensitive))
            return DbResult::failed(QStringLiteral("\"%1\" is not a column of %2").arg(it.key(), table()));
        names << it.key();
        // Each placeholder is the column name with a colon, so the insert and update texts built
        // below can refer to the same bindings.
        bindings.append({QLatin1Char(':') + it.key(), it.value()});
    }
    // An empty map would give an insert with no columns or an update with no set clause.
    if (names.isEmpty())
        return DbResult::failed(QStringLiteral("Nothing to save"));
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result;
    // A negative id means a new rule; insertNumbered writes the number the database gave it back
    // into id, which makeDefault and *savedId then use.
    if (id < 0) {
        QStringList holders;
        for (const QString &name : std::as_const(names))
            holders << QLatin1Char(':') + name;
        result = insertNumbered(q, QStringLiteral("insert into %1 (%2) values (%3)").arg(table(), names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))),
                                bindings, QStringLiteral("ID"), &id);
    } else {
        QStringList sets;
        for (const QString &name : std::as_const(names))
            sets << name + QStringLiteral("=:") + name;
        // ID is bound only for the update, after the column bindings, so it never appears among
        // the set columns.
        bindings.append({QStringLiteral(":ID"), id});
        result = execute(q, QStringLiteral("update %1 set %2 where ID = :ID").arg(table(), sets.join(QLatin1Char(','))), bindings);
    }
    if (result && makeDefault)
        result = this->makeDefault(id);
    // Returning here skips commit(), so neither the row change nor the default change is
    // committed.
    if (!result)
        return result;
    if (savedId)
        *savedId = id;
    return transaction.commit();
}

DbResult Rules::makeDefault(qint64 id)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // Clearing every row first and then marking one keeps at most one default, whichever rule held
    // it before.
    DbResult result = execute(q, QStringLiteral("update %1 set DefaultRules = 0").arg(table()));
    if (result)
        result = execute(q, QStringLiteral("update %1 set DefaultRules = 1 where id = :id").arg(table()), {{QStringLiteral(":id"), id}});
    return result ? transaction.commit() : result;
}

DbResult Rules::remove(qint64 id, qint64 *newDefault)
{
    // Cleared first so that any early return leaves 0 rather than a stale caller value.
    if (newDefault)
        *newDefault = 0;
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result = execute(q, QStringLiteral("delete from %1 where ID = :ID").arg(table()), {{QStringLiteral(":ID"), id}});
    if (!result)
        return result;
    // The first rule in table order becomes the default, whichever was the default before.
    result = execute(q, QStringLiteral("select * from ") + table());
    if (!result)
        return result;
    // The first row read is the new default; an empty table gives 0, as no rule has that number.
    const qint64 first = q.next() ? q.value(QStringLiteral("ID")).toLongLong() : 0;
    // Releases the select's result set before makeDefault runs its statements on the same
    // connection.
    q.finish();
    // With no rule left, nothing becomes default and userinfo rows keep the removed rule's number.
    if (first != 0) {
        result = makeDefault(first);
        if (result)
            result = execute(q, QStringLiteral("update userinfo set classid = :newid where classid = :oldid"),
                             {{QStringLiteral(":newid"), first}, {QStringLiteral(":oldid"), id}});
        if (!result)
            return result;
    }
    if (newDefault)
        *newDefault = first;
    return transaction.commit();
}
