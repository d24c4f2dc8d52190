/*
 * Reads and writes the FingerClient table of terminals. add and update each run in a Transaction
 * and first look for another row with the same number or name, answering with the alreadyExists
 * result instead of writing; a duplicate-key refusal from the insert or update itself is given the
 * same answer, for a clash the lookup did not see. remove runs a lone delete with no Transaction
 * and no lookup.
 */
#include "terminals.h"

#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

namespace {

DbResult numberOrNameTaken()
{
    return DbResult::alreadyExists(QStringLiteral("Another terminal has this number or name"));
}

// The placeholder names match both the insert and the update texts, so both can use these
// bindings.
Bindings rowBindings(const TerminalRow &terminal)
{
    return {{QStringLiteral(":ClientNumber"), terminal.number},
            {QStringLiteral(":ClientName"), terminal.name},
            {QStringLiteral(":Port"), terminal.port},
            {QStringLiteral(":LinkMode"), terminal.linkMode},
            {QStringLiteral(":IPaddress"), terminal.ipAddress}};
}

} // namespace

Terminals::Terminals(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DbResult Terminals::list(QList<TerminalRow> *terminals) const
{
    terminals->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("Select * From FingerClient"));
    // Columns are read by name, so the order in which the select returns them does not matter.
    while (result && q.next()) {
        TerminalRow row;
        row.id = q.value(QStringLiteral("ID")).toLongLong();
        row.number = q.value(QStringLiteral("ClientNumber")).toInt();
        row.name = q.value(QStringLiteral("ClientName")).toString();
        row.linkMode = q.value(QStringLiteral("LinkMode")).toInt();
        row.ipAddress = q.value(QStringLiteral("IPAddress")).toString();
        row.port = q.value(QStringLiteral("Port")).toInt();
        terminals->append(row);
    }
    return result;
}

DbResult Terminals::add(const TerminalRow &terminal, qint64 *id)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // A match on either field is a clash: for example number 3 named "Gate" clashes with an
    // existing row 3 named "Door".
    DbResult result = execute(q, QStringLiteral("Select * from FingerClient where ClientName=:ClientName or ClientNumber=:ClientNumber"),
                              {{QStringLiteral(":ClientName"), terminal.name}, {QStringLiteral(":ClientNumber"), terminal.number}});
    if (!result)
        return result;
    if (q.next())
        return numberOrNameTaken();
    qint64 added = 0;
    result = insertNumbered(q,
                            QStringLiteral("insert into FingerClient (ClientNumber,ClientName,Port,LinkMode,IPaddress) "
                                           "values (:ClientNumber,:ClientName,:Port,:LinkMode,:IPaddress)"),
                            rowBindings(terminal), QStringLiteral("ID"), &added);
    if (!result)
        return result.isDuplicateKey() ? numberOrNameTaken() : result;
    if (id)
        *id = added;
    return transaction.commit();
}

DbResult Terminals::update(const TerminalRow &terminal)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // The terminal's own row is left out by id, so saving it with its present number or name is
    // not a clash.
    DbResult result =
        execute(q, QStringLiteral("Select * from FingerClient where (ClientNumber=:ClientNumber or ClientName=:ClientName)  and id <> :id"),
                {{QStringLiteral(":ClientNumber"), terminal.number}, {QStringLiteral(":ClientName"), terminal.name}, {QStringLiteral(":id"), terminal.id}});
    if (!result)
        return result;
    if (q.next())
        return numberOrNameTaken();
    // An update that matches no row is not refused by the engine, so without this check a terminal
    // removed meanwhile would be reported as saved.
    result = execute(q, QStringLiteral("Select * from FingerClient where id = :id"), {{QStringLiteral(":id"), terminal.id}});
    if (!result)
        return result;
    if (!q.next())
        return DbResult::failed(QStringLiteral("The terminal is no longer there"));
    Bindings bindings = rowBindings(terminal);
    bindings.append({QStringLiteral(":id"), terminal.id});
    result = execute(q,
                     QStringLiteral("update FingerClient set ClientNumber=:ClientNumber,ClientName=:ClientName,Port=:Port,"
                                    "LinkMode=:LinkMode,IPaddress=:IPaddress where id = :id"),
                     bindings);
    if (!result)
        return result.isDuplicateKey() ? numberOrNameTaken() : result;
    return transaction.commit();
}

DbResult Terminals::remove(qint64 id)
{
    QSqlQuery q(m_db);
    // Deleting an id that is not there still succeeds, as no row count is checked.
    return execute(q, QStringLiteral("delete from FingerClient where id=:id"), {{QStringLiteral(":id"), id}});
}
