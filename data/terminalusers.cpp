/*
 * Reads and writes the equser table, which pairs terminal numbers (eqnum) with employee codes and
 * a finger mask, and merges one employee into userinfo. Every method runs one statement or a short
 * sequence through execute() with named bindings on a fresh QSqlQuery and returns that DbResult.
 * The readers clear their output list first and append rows only after a successful execute, so a
 * failed read leaves the list empty. Only merge() wraps its work in a Transaction, so its select,
 * optional insert and update are kept or dropped together.
 */
#include "terminalusers.h"

#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

TerminalUsers::TerminalUsers(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DbResult TerminalUsers::assignedTo(int deviceNumber, qint64 userCode, QList<TerminalUser> *users) const
{
    users->clear();
    // Columns are read back by position 0 to 10 below, so this select list and the value() indexes
    // must change together.
    QString sql = QStringLiteral("select a.usercode,Pwd,Cardnum,name,deptid,GroupId,AttType,finger,Hpwd,Keep,Other from userinfo a,equser b "
                                 " where a.usercode=b.usercode and b.eqnum = :eqnum ");
    Bindings bindings = {{QStringLiteral(":eqnum"), deviceNumber}};
    // A userCode of 0 lists everyone on the terminal; any other value narrows the list to that one
    // employee.
    if (userCode != 0) {
        sql += QStringLiteral(" and a.usercode = :usercode");
        bindings.append({QStringLiteral(":usercode"), userCode});
    }
    QSqlQuery q(m_db);
    const DbResult result = execute(q, sql, bindings);
    while (result && q.next()) {
        TerminalUser user;
        user.userCode = q.value(0).toLongLong();
        user.password = q.value(1).toString();
        // The employee list keeps "-1" for no card (as imports write it); terminals know only none.
        const QString card = q.value(2).toString();
        // Only the trimmed text is compared: " -1 " becomes an empty card, while any other card
        // text is kept as stored, untrimmed.
        user.cardNumber = card.trimmed() == QLatin1String("-1") ? QString() : card;
        user.name = q.value(3).toString();
        user.deptId = q.value(4).toInt();
        user.groupId = q.value(5).toInt();
        user.attType = q.value(6).toInt();
        user.finger = q.value(7).toInt();
        user.hpwd = q.value(8).toInt();
        user.keep = q.value(9).toInt();
        user.other = q.value(10).toInt();
        users->append(user);
    }
    return result;
}

DbResult TerminalUsers::assignments(int deviceNumber, QList<TerminalAssignment> *assignments) const
{
    assignments->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select * from equser  where eqnum = :eqnum"), {{QStringLiteral(":eqnum"), deviceNumber}});
    while (result && q.next())
        assignments->append({q.value(QStringLiteral("usercode")).toLongLong(), q.value(QStringLiteral("userfinger")).toInt()});
    return result;
}

DbResult TerminalUsers::merge(const TerminalUser &user, NamelessUser nameless)
{
    Transaction transaction(m_db);
    // A failed begin is returned as it is, and no statement runs.
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result = execute(q, QStringLiteral("select name,pwd,cardnum,deptid,finger,atttype,hpwd,keep,other,groupid,usercode from userinfo where usercode = :usercode"),
                              {{QStringLiteral(":usercode"), user.userCode}});
    if (!result)
        return result;
    QString name = user.name;
    // For a stored row its name wins unless it is empty; with no row, one holding only code and
    // name is inserted so that the update below has a row to change.
    if (q.next()) {
        const QString stored = q.value(0).toString();
        if (!stored.isEmpty())
            name = stored;
        // finish() ends the select before the same query object runs the update.
        q.finish();
    } else {
        result = execute(q, QStringLiteral("insert into userinfo (usercode,name) values (:usercode,:name)"),
                         {{QStringLiteral(":usercode"), user.userCode}, {QStringLiteral(":name"), user.name}});
        if (!result)
            return result;
    }
    // This applies to new rows and to stored empty names alike: with TakesNumber, code 1234 and no
    // name give "1234", while StaysNameless leaves the name empty.
    if (name.isEmpty() && nameless == NamelessUser::TakesNumber)
        name = QString::number(user.userCode);
    Bindings bindings = {{QStringLiteral(":name"), name},       {QStringLiteral(":pwd"), user.password},
                         {QStringLiteral(":cardnum"), user.cardNumber}, {QStringLiteral(":deptid"), user.deptId},
                         {QStringLiteral(":finger"), user.finger},      {QStringLiteral(":atttype"), user.attType},
                         {QStringLiteral(":hpwd"), user.hpwd},          {QStringLiteral(":other"), user.other},
                         {QStringLiteral(":groupid"), user.groupId},    {QStringLiteral(":usercode"), user.userCode}};
    QString keep;
    // The %1 gap in the update becomes "keep=:keep," only when keep is set, and the :keep binding
    // is added only then, so an unset keep leaves the stored column untouched.
    if (user.keep) {
        keep = QStringLiteral("keep=:keep,");
        bindings.append({QStringLiteral(":keep"), *user.keep});
    }
    result = execute(q,
                     QStringLiteral("update userinfo set name=:name,pwd=:pwd,cardnum=:cardnum,deptid=:deptid,finger=:finger,"
                                    "atttype=:atttype,hpwd=:hpwd,%1other=:other,groupid=:groupid where usercode=:usercode")
                         .arg(keep),
                     bindings);
    // On any failure the Transaction's destructor rolls back, which also undoes the insert of a
    // new row.
    return result ? transaction.commit() : result;
}

DbResult TerminalUsers::clearTerminal(int deviceNumber)
{
    QSqlQuery q(m_db);
    // A terminal number with no rows succeeds with nothing removed.
    return execute(q, QStringLiteral("delete from equser where eqnum=:eqnum "), {{QStringLiteral(":eqnum"), deviceNumber}});
}

DbResult TerminalUsers::assign(int deviceNumber, qint64 userCode, int fingerMask)
{
    QSqlQuery q(m_db);
    return execute(q, QStringLiteral("insert into  equser (eqnum,usercode,userfinger) values (:eqnum,:usercode,:userfinger)"),
                   {{QStringLiteral(":eqnum"), deviceNumber}, {QStringLiteral(":usercode"), userCode}, {QStringLiteral(":userfinger"), fingerMask}});
}

DbResult TerminalUsers::terminalsOf(qint64 userCode, QList<int> *deviceNumbers) const
{
    deviceNumbers->clear();
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select * from equser where usercode = :usercode"), {{QStringLiteral(":usercode"), userCode}});
    while (result && q.next())
        deviceNumbers->append(q.value(QStringLiteral("eqnum")).toInt());
    return result;
}

DbResult TerminalUsers::unassignEverywhere(qint64 userCode)
{
    QSqlQuery q(m_db);
    return execute(q, QStringLiteral("delete from equser where usercode = :usercode"), {{QStringLiteral(":usercode"), userCode}});
}

DbResult TerminalUsers::unassign(int deviceNumber, qint64 userCode)
{
    QSqlQuery q(m_db);
    return execute(q, QStringLiteral("delete from equser where eqnum = :eqnum and usercode = :usercode"),
                   {{QStringLiteral(":eqnum"), deviceNumber}, {QStringLiteral(":usercode"), userCode}});
}
