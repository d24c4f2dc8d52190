/*
 * Reads and writes the employees of userinfo, together with their rows in equser, userleave and
 * userfinger. Every employee list comes from selectText, which builds the filtered select and its
 * bindings. select keeps the executed query for a grid, while list copies the rows into
 * EmployeeRow values by column position. Each write opens a Transaction and returns before its
 * commit on the first refused statement. save and replaceFingers call Fingerprints while their own
 * transaction is open.
 */
#include "employees.h"

#include "idlist.h"
#include "sqldialect.h"
#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

namespace {

// The one employee select of every list: the Employee section, the report screens, the
// calculation and punchctl.
QString selectText(const QSqlDatabase &db, const EmployeeFilter &filter, Bindings &bindings)
{
    // The 1=1 lets every filter below append its condition with and, whichever of them apply.
    QString sql = QStringLiteral("select id,usercode,name,pwd,deptid,cardnum,Opendoor,classid,sex,finger,pay from userinfo  where 1=1 ");
    if (filter.deptId != 0) {
        sql += QStringLiteral(" and Deptid = :deptid");
        bindings.append({QStringLiteral(":deptid"), filter.deptId});
    }
    // The typed text goes into bound patterns: a quote in it is just a character.
    const QString pattern = SqlDialect::containsPattern(db, filter.text);
    // The cast lets the number match the same pattern as the name, so a few typed digits find the
    // numbers containing them.
    if (filter.textMatchesNumber) {
        sql += QStringLiteral(" and ( cast(Usercode as text) like :code or Name like :name)");
        bindings.append({QStringLiteral(":code"), pattern});
        bindings.append({QStringLiteral(":name"), pattern});
    } else if (!filter.text.isEmpty()) {
        sql += QStringLiteral(" and Name like :name");
        bindings.append({QStringLiteral(":name"), pattern});
    }
    sql += filter.byDepartment ? QStringLiteral(" order by deptid, usercode") : QStringLiteral(" order by usercode");
    return sql;
}

} // namespace

Employees::Employees(QSqlDatabase db)
    : m_db(std::move(db))
{
}

GridRows Employees::select(const EmployeeFilter &filter) const
{
    // The query is owned by the returned GridRows, so the grid reads its rows later; on failure
    // result holds the message.
    GridRows rows{QSqlQuery(m_db), DbResult()};
    Bindings bindings;
    const QString sql = selectText(m_db, filter, bindings);
    rows.result = execute(rows.query, sql, bindings);
    return rows;
}

DbResult Employees::list(const EmployeeFilter &filter, QList<EmployeeRow> *rows) const
{
    rows->clear();
    QSqlQuery q(m_db);
    // The rows are read once from first to last, so forward-only is enough.
    q.setForwardOnly(true);
    Bindings bindings;
    const QString sql = selectText(m_db, filter, bindings);
    const DbResult result = execute(q, sql, bindings);
    while (result && q.next()) {
        EmployeeRow row;
        // The indexes follow the column order of selectText; a column added or moved there must be
        // matched here.
        row.id = q.value(0).toLongLong();
        row.userCode = q.value(1).toLongLong();
        row.name = q.value(2).toString();
        row.password = q.value(3).toString();
        row.deptId = q.value(4).toLongLong();
        row.cardNumber = q.value(5).toString();
        row.openDoor = q.value(6).toInt();
        row.classId = q.value(7).toLongLong();
        row.sex = q.value(8).toInt();
        row.finger = q.value(9).toInt();
        row.pay = q.value(10).toDouble();
        rows->append(row);
    }
    return result;
}

DbResult Employees::nextNumber(qint64 *number) const
{
    *number = 1;
    QSqlQuery q(m_db);
    // On an empty table max is null, so *number keeps 1; with a highest number of 41 it becomes
    // 42.
    const DbResult result = execute(q, QStringLiteral("select max(usercode)+1 as maxid from userinfo where 1=1"));
    if (result && q.next() && !q.value(0).isNull())
        *number = q.value(0).toLongLong();
    return result;
}

DbResult Employees::names(qint64 deptId, QStringList *names) const
{
    names->clear();
    QString sql = QStringLiteral("select name from UserInfo where 1=1 ");
    Bindings bindings;
    if (deptId != 0) {
        sql += QStringLiteral(" and Deptid = :deptid");
        bindings.append({QStringLiteral(":deptid"), deptId});
    }
    QSqlQuery q(m_db);
    const DbResult result = execute(q, sql, bindings);
    while (result && q.next()) {
        // Names are trimmed and blank ones dropped, so a name of only spaces is not listed.
        const QString name = q.value(0).toString().trimmed();
        if (!name.isEmpty())
            names->append(name);
    }
    return result;
}

DbResult Employees::numbers(const QString &name, qint64 deptId, QList<qint64> *userCodes) const
{
    userCodes->clear();
    QString sql = QStringLiteral("select usercode from userinfo where 1 =1 ");
    Bindings bindings;
    // A name takes precedence: when one is given, deptId is ignored.
    if (!name.isEmpty()) {
        sql += QStringLiteral(" and Name = :name");
        bindings.append({QStringLiteral(":name"), name});
    } else if (deptId != 0) {
        sql += QStringLiteral(" and Deptid = :deptid");
        bindings.append({QStringLiteral(":deptid"), deptId});
    }
    QSqlQuery q(m_db);
    const DbResult result = execute(q, sql, bindings);
    while (result && q.next())
        userCodes->append(q.value(0).toLongLong());
    return result;
}

DbResult Employees::count(qint64 *count) const
{
    *count = 0;
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select count(*) as aluser from userinfo where 1=1"));
    // *count stays 0 when the statement fails.
    if (result && q.next())
        *count = q.value(0).toLongLong();
    return result;
}

DbResult Employees::everyRow(QList<QSqlRecord> *rows) const
{
    rows->clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const DbResult result = execute(q, QStringLiteral("Select * from Userinfo"));
    while (result && q.next())
        rows->append(q.record());
    return result;
}

DbResult Employees::save(const EmployeeEdit &edit, EmployeeSaveRefusal *refusal, qint64 *userCode)
{
    EmployeeSaveRefusal ignored;
    // A null refusal is served by a local, so the code below sets why without checking.
    EmployeeSaveRefusal &why = refusal ? *refusal : ignored;
    why = EmployeeSaveRefusal::None;
    bool numberOk = false;
    // Surrounding spaces are dropped; empty text or text such as 12a fails toLongLong and is
    // refused before any transaction begins.
    const qint64 number = edit.userCode.trimmed().toLongLong(&numberOk);
    // Over SQLite a text in an integer column is stored as text, so the form is checked here.
    if (!numberOk) {
        why = EmployeeSaveRefusal::NumberRefused;
        return DbResult::failed(QStringLiteral("\"%1\" is not a whole number").arg(edit.userCode));
    }
    // *userCode is set as soon as the number parses, so it holds that number even when the save is
    // refused later.
    if (userCode)
        *userCode = number;
    // Records the reason and passes the result on, so each refusal is a single return.
    auto refused = [&why](EmployeeSaveRefusal reason, const DbResult &result) {
        why = reason;
        return result;
    };
    Transaction transaction(m_db);
    if (!transaction.begun())
        return refused(EmployeeSaveRefusal::Database, transaction.begun());

    const QString card = edit.cardNumber.trimmed();
    QSqlQuery q(m_db);
    // "-1" means no card, like an empty one: employees without a card never clash.
    if (!card.isEmpty() && card != QLatin1String("-1")) {
        const DbResult checked = execute(q, QStringLiteral("select * from userinfo where id <> :id and (cardnum=:cardnum or name=:name)"),
                                         {{QStringLiteral(":id"), edit.id}, {QStringLiteral(":cardnum"), card},
                                          {QStringLiteral(":name"), edit.name.trimmed()}});
        if (!checked)
            return refused(EmployeeSaveRefusal::Database, checked);
        // Any row found means a clash on the trimmed card or the trimmed name; nothing has been
        // written yet.
        if (q.next())
            return refused(EmployeeSaveRefusal::CardOrNameTaken,
                           DbResult::alreadyExists(QStringLiteral("Another employee has this card number or name")));
    }
    const bool adding = edit.id < 0;
    // The typed name and card are stored as typed, without trimming; the number is stored as the
    // parsed value.
    Bindings bindings = {{QStringLiteral(":Name"), edit.name},         {QStringLiteral(":Pwd"), edit.password},
                         {QStringLiteral(":Cardnum"), edit.cardNumber}, {QStringLiteral(":Deptid"), edit.deptId},
                         {QStringLiteral(":Sex"), edit.sex},            {QStringLiteral(":OpenDoor"), edit.openDoor},
                         {QStringLiteral(":ClassId"), edit.classId},    {QStringLiteral(":Usercode"), number},
                         {QStringLiteral(":Pay"), edit.pay}};
    if (!adding)
        bindings.append({QStringLiteral(":id"), edit.id});
    const DbResult written =
        execute(q,
                adding ? QStringLiteral("insert into userinfo (Name,Pwd,Cardnum,Deptid,Sex,OpenDoor,ClassId,Usercode,Pay) "
                                        "values (:Name,:Pwd,:Cardnum,:Deptid,:Sex,:OpenDoor,:ClassId,:Usercode,:Pay)")
                       : QStringLiteral("update userinfo set Name=:Name,Pwd=:Pwd,Cardnum=:Cardnum,Deptid=:Deptid,Sex=:Sex,"
                                        "OpenDoor=:OpenDoor,ClassId=:ClassId,Usercode=:Usercode,Pay=:Pay where id = :id"),
                bindings);
    // A duplicate key on the insert or update is reported as the number being refused; any other
    // error is reported as Database.
    if (!written)
        return refused(written.isDuplicateKey() ? EmployeeSaveRefusal::NumberRefused : EmployeeSaveRefusal::Database, written);
    // An update that matched no row means the employee was removed in the meantime; this returns
    // before the commit.
    if (!adding && q.numRowsAffected() == 0)
        return refused(EmployeeSaveRefusal::Database, DbResult::failed(QStringLiteral("The employee is no longer there")));
    // The templates are written while this transaction is still open, so a refused template also
    // leaves the employee unsaved.
    if (edit.fingers) {
        const DbResult fingers = Fingerprints(m_db).replaceAll(number, *edit.fingers);
        if (!fingers)
            return refused(EmployeeSaveRefusal::Database, fingers);
    }
    const DbResult committed = transaction.commit();
    return committed ? committed : refused(EmployeeSaveRefusal::Database, committed);
}

DbResult Employees::remove(const QList<qint64> &userCodes)
{
    // Dependent rows go first and userinfo last. userleave is keyed by userid and the others by
    // usercode; the bound name is chosen by which placeholder the statement contains.
    static const char *const statements[] = {
        "delete from  equser where usercode = :usercode",
        "delete from  userleave where userid = :userid",
        "delete from  userfinger where usercode = :usercode",
        "delete from  userinfo where usercode = :usercode",
    };
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // Each employee runs all four statements; the first refusal returns before the commit, so no
    // employee is removed.
    for (const qint64 userCode : userCodes) {
        for (const char *statement : statements) {
            const QString sql = QString::fromLatin1(statement);
            const DbResult result =
                execute(q, sql, {{sql.contains(QLatin1String(":userid")) ? QStringLiteral(":userid") : QStringLiteral(":usercode"), userCode}});
            if (!result)
                return result;
        }
    }
    return transaction.commit();
}

DbResult Employees::changeDepartment(const QList<qint64> &userCodes, qint64 deptId)
{
    // An empty list succeeds without opening a transaction.
    if (userCodes.isEmpty())
        return DbResult();
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // The codes go in slices of IdsPerStatement with one update each; two full slices plus one
    // more code take three updates.
    for (qsizetype first = 0; first < userCodes.size(); first += IdsPerStatement) {
        Bindings bindings = {{QStringLiteral(":deptid"), deptId}};
        // boundIdList returns the placeholder list for the slice and adds its values to bindings
        // beside :deptid.
        const QString list = boundIdList(userCodes.mid(first, IdsPerStatement), QStringLiteral("usercode"), bindings);
        const DbResult result = execute(q, QStringLiteral("update userinfo set deptid = :deptid where usercode in (%1)").arg(list), bindings);
        if (!result)
            return result;
    }
    return transaction.commit();
}

DbResult Employees::exists(qint64 userCode, bool *found) const
{
    *found = false;
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select usercode from userinfo where usercode = :usercode"), {{QStringLiteral(":usercode"), userCode}});
    *found = result && q.next();
    return result;
}

DbResult Employees::replaceFingers(qint64 userCode, const QList<FingerTemplate> &templates)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    bool found = false;
    // The check runs after the transaction begins, so the check and the write share it; a missing
    // employee returns before the commit.
    if (const DbResult checked = exists(userCode, &found); !checked)
        return checked;
    if (!found)
        return DbResult::failed(QStringLiteral("There is no employee %1").arg(userCode));
    const DbResult replaced = Fingerprints(m_db).replaceAll(userCode, templates);
    return replaced ? transaction.commit() : replaced;
}

DbResult Employees::assignDefaultRule(int salaryType)
{
    // The table name is built from the number, so only the two known kinds may reach it.
    if (salaryType != 0 && salaryType != 1)
        return DbResult::failed(QStringLiteral("Unknown salary type %1").arg(salaryType));
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // Only 0 or 1 reach here, so the table is scheduled0 or scheduled1; the first row with
    // DefaultRules = 1 gives the rule.
    DbResult result = execute(q, QStringLiteral("select id from scheduled%1 where DefaultRules = 1").arg(salaryType));
    if (!result)
        return result;
    // When there is no default rule, every employee gets 0.
    const qint64 rule = q.next() ? q.value(0).toLongLong() : 0;
    // Releases the select's result set before q is reused for the update.
    q.finish();
    // There is no where clause, so every row of userinfo gets the rule.
    result = execute(q, QStringLiteral("Update userinfo set classid = :classid"), {{QStringLiteral(":classid"), rule}});
    if (!result)
        return result;
    return transaction.commit();
}
