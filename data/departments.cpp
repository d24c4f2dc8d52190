/*
 * Reads and changes the Dept table: listing by id, adding, renaming and removing departments. Each
 * change runs inside a Transaction that is committed only after every statement has succeeded.
 * Each early return leaves the transaction uncommitted. Name uniqueness is checked by a query
 * inside the same transaction and reported through nameTaken as a duplicate key.
 */
#include "departments.h"

#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

namespace {

DbResult nameTaken()
{
    return DbResult::alreadyExists(QStringLiteral("Another department has this name"));
}

} // namespace

Departments::Departments(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DbResult Departments::list(QList<Department> *departments) const
{
    departments->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("Select * From Dept order by Deptid"));
    // Rows are read only when the query succeeded. On failure the list stays empty.
    while (result && q.next())
        departments->append({q.value(QStringLiteral("Deptid")).toLongLong(), q.value(QStringLiteral("DeptName")).toString()});
    return result;
}

DbResult Departments::add(const QString &name, qint64 *id)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result = execute(q, QStringLiteral("Select * from Dept where Deptname=:Deptname "), {{QStringLiteral(":Deptname"), name}});
    if (!result)
        return result;
    // Any existing row with the same name blocks the insert.
    if (q.next())
        return nameTaken();
    qint64 added = 0;
    result = insertNumbered(q, QStringLiteral("insert into Dept (DeptName) values (:DeptName)"), {{QStringLiteral(":DeptName"), name}},
                            QStringLiteral("Deptid"), &added);
    if (!result)
        return result;
    // id may be null when the caller does not need the new number.
    if (id)
        *id = added;
    return transaction.commit();
}

DbResult Departments::rename(qint64 id, const QString &name)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    DbResult result = checkName(id, name);
    if (!result)
        return result;
    QSqlQuery q(m_db);
    result = execute(q, QStringLiteral("update Dept set DeptName = :DeptName where Deptid = :Deptid"),
                     {{QStringLiteral(":DeptName"), name}, {QStringLiteral(":Deptid"), id}});
    return result ? transaction.commit() : result;
}

DbResult Departments::checkName(qint64 id, const QString &name) const
{
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("Select * from Dept where DeptName = :DeptName or Deptid=:Deptid"),
                                    {{QStringLiteral(":DeptName"), name}, {QStringLiteral(":Deptid"), id}});
    // The query also returns the department's own row. Only a row with a different id, which can
    // only have matched by name, counts as a clash, so renaming to the current name succeeds.
    while (result && q.next()) {
        if (q.value(QStringLiteral("Deptid")).toLongLong() != id)
            return nameTaken();
    }
    return result;
}

DbResult Departments::remove(qint64 id)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result = execute(q, QStringLiteral("delete from Dept where Deptid=:Deptid"), {{QStringLiteral(":Deptid"), id}});
    if (result)
        result = execute(q, QStringLiteral("Update Userinfo Set Deptid=0 where Deptid=:Deptid"), {{QStringLiteral(":Deptid"), id}});
    return result ? transaction.commit() : result;
}
