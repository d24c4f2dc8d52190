/*
 * Reads and writes the fingerprint templates of userfinger, each keyed by an employee number and a
 * finger number. Each reader clears its list first, fills it and returns the statement's result.
 * The writers delete before they insert. replaceAll and replace do this inside a Transaction whose
 * commit is skipped on the first refused statement. Reads and deletes for a whole terminal pick
 * employees through their equser assignments.
 */
#include "fingerprints.h"

#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

namespace {

// Shared by replaceAll, which prepares it once and reruns it, and replace, which executes it once.
const QString insertTemplate = QStringLiteral("insert into userfinger (usercode,fid,fdata) values (:usercode,:fid,:fdata)");

} // namespace

Fingerprints::Fingerprints(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DbResult Fingerprints::fingersOf(qint64 userCode, QList<int> *fingers) const
{
    fingers->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select usercode,fid from userfinger where usercode = :usercode order by fid"),
                                    {{QStringLiteral(":usercode"), userCode}});
    // Column 1 is fid; the usercode selected beside it is not read.
    while (result && q.next())
        fingers->append(q.value(1).toInt());
    return result;
}

DbResult Fingerprints::templatesOf(qint64 userCode, QList<FingerTemplate> *templates) const
{
    templates->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select usercode,fid,fdata from userfinger where usercode = :usercode"),
                                    {{QStringLiteral(":usercode"), userCode}});
    while (result && q.next())
        templates->append({q.value(1).toInt(), q.value(2).toByteArray()});
    return result;
}

DbResult Fingerprints::ownersOnTerminal(int deviceNumber, QList<qint64> *userCodes) const
{
    userCodes->clear();
    QSqlQuery q(m_db);
    const DbResult result =
        execute(q, QStringLiteral("select id,usercode,fid from userfinger  where usercode in (select usercode from equser where eqnum = :eqnum)"),
                {{QStringLiteral(":eqnum"), deviceNumber}});
    // There is one row per template, so an employee with three templates gives its number three
    // times.
    while (result && q.next())
        userCodes->append(q.value(1).toLongLong());
    return result;
}

DbResult Fingerprints::all(QList<StoredTemplate> *templates) const
{
    templates->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("Select * from userfinger"));
    while (result && q.next())
        templates->append({q.value(QStringLiteral("usercode")),
                           {q.value(QStringLiteral("fid")).toInt(), q.value(QStringLiteral("fdata")).toByteArray()}});
    return result;
}

DbResult Fingerprints::replaceAll(qint64 userCode, const QList<FingerTemplate> &templates)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result = execute(q, QStringLiteral("delete from userfinger where usercode =:usercode"), {{QStringLiteral(":usercode"), userCode}});
    if (!result)
        return result;
    // The insert is prepared only when there is something to insert; an empty list just deletes
    // every template of the employee.
    if (!templates.isEmpty() && !(result = prepareStatement(q, insertTemplate)))
        return result;
    // Each template is bound into the one prepared statement; the first refusal returns before the
    // commit.
    for (const FingerTemplate &print : templates) {
        result = rerun(q, {{QStringLiteral(":usercode"), userCode}, {QStringLiteral(":fid"), print.finger}, {QStringLiteral(":fdata"), print.data}});
        if (!result)
            return result;
    }
    return transaction.commit();
}

DbResult Fingerprints::replace(qint64 userCode, const FingerTemplate &print)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result = execute(q, QStringLiteral("delete from userfinger  where usercode = :usercode and fid = :fid"),
                              {{QStringLiteral(":usercode"), userCode}, {QStringLiteral(":fid"), print.finger}});
    // The insert runs only when the delete succeeded.
    if (result)
        result = execute(q, insertTemplate,
                         {{QStringLiteral(":usercode"), userCode}, {QStringLiteral(":fid"), print.finger}, {QStringLiteral(":fdata"), print.data}});
    return result ? transaction.commit() : result;
}

DbResult Fingerprints::removeForTerminal(int deviceNumber)
{
    QSqlQuery q(m_db);
    // A single statement with no Transaction: every template of any employee assigned to the
    // terminal is deleted, whichever other terminals that employee is also assigned to.
    return execute(q, QStringLiteral("delete from userfinger  where usercode in (select usercode from equser where eqnum = :eqnum)"),
                   {{QStringLiteral(":eqnum"), deviceNumber}});
}
