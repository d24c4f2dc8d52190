/*
 * Reads and changes punch and leave rows for the Records grids, manual entry, deletion and the
 * calculation. Grid selects join a fixed head, a filter clause from filterText whose values all go
 * into bindings, and an ordering. Changes open a Transaction, stop at the first failure and commit
 * only at the end. Bulk deletes split the ids into statements of at most IdsPerStatement ids
 * within one transaction.
 */
#include "punchesandleave.h"

#include "idlist.h"
#include "sqldialect.h"
#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString filterText(const QSqlDatabase &db, const RecordFilter &filter, Bindings &bindings)
{
    // :sdt is always bound to the start of `since`; the punch grid compares it with checktime, the
    // leave grid with endtime.
    bindings.append({QStringLiteral(":sdt"), DateTimeValue::fromDate(filter.since).toDbText()});
    if (filter.name) {
        // With a name given, the department is ignored: name "Li" and department 3 filter on the
        // name alone.
        bindings.append({QStringLiteral(":name"), SqlDialect::containsPattern(db, *filter.name)});
        return QStringLiteral(" and Name like :name");
    }
    if (filter.deptId != 0) {
        bindings.append({QStringLiteral(":deptid"), filter.deptId});
        return QStringLiteral(" and  Deptid = :deptid");
    }
    return QString();
}

} // namespace

PunchesAndLeave::PunchesAndLeave(QSqlDatabase db)
    : m_db(std::move(db))
{
}

GridRows PunchesAndLeave::selectPunches(const RecordFilter &filter) const
{
    // The query stays inside the returned GridRows, so the grid reads rows from it afterwards.
    GridRows rows{QSqlQuery(m_db), DbResult()};
    Bindings bindings;
    // The left join keeps punches of numbers without a userinfo row, with Name and Deptid null; a
    // name or department filter then leaves them out, as a comparison with null is not true.
    const QString sql = QStringLiteral("select a.id,userid as usercode,Name,Deptid,CheckTime,Checktype,OpenDoorFlag,sensorid from checkinout a "
                                       "left join userinfo b on a.userid =b.usercode where a.checktime>=:sdt ")
        + filterText(m_db, filter, bindings) + QStringLiteral(" order by checktime");
    rows.result = execute(rows.query, sql, bindings);
    return rows;
}

GridRows PunchesAndLeave::selectLeave(const RecordFilter &filter) const
{
    GridRows rows{QSqlQuery(m_db), DbResult()};
    Bindings bindings;
    // The inner join lists only leave whose user number has a userinfo row.
    const QString sql = QStringLiteral("select b.id,a.usercode,name,Begintime,endtime,leaveclassid,Reason from userinfo a ,userleave b "
                                       "where a.usercode = b.userid and b.endtime >= :sdt ")
        + filterText(m_db, filter, bindings) + QStringLiteral(" order by begintime");
    rows.result = execute(rows.query, sql, bindings);
    return rows;
}

DbResult PunchesAndLeave::countPunches(qint64 *count) const
{
    *count = 0;
    QSqlQuery q(m_db);
    const DbResult result = execute(q, QStringLiteral("select count(*) as alrec from checkinout where 1=1"));
    // No row leaves *count at 0.
    if (result && q.next())
        *count = q.value(0).toLongLong();
    return result;
}

DbResult PunchesAndLeave::addManualPunches(const QList<qint64> &userCodes, const ManualPunch &punch, int *alreadyThere,
                                           const Progress &progress)
{
    if (alreadyThere)
        *alreadyThere = 0;
    // The outer transaction holds all rows; each employee's insert below nests a Transaction of
    // its own.
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // Terminal -1 marks a manual punch; back code, work code and door flag are always 0. The
    // statement is prepared once and rerun per employee.
    DbResult result = prepareStatement(q, QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag,Reason) "
                                                         "values (:Userid,:CheckTime,:CheckType,-1,0,0,0,:Reason)"));
    if (!result)
        return result;
    int skipped = 0;
    for (int i = 0; i < userCodes.size(); ++i) {
        // Insert unless already there: each row in a savepoint of its own, as some engines
        // give up the whole transaction after a refused statement.
        Transaction row(m_db);
        // A duplicate leaves its row's Transaction uncommitted and the loop goes on to the next
        // employee.
        if (!row.begun())
            return row.begun();
        result = rerun(q, {{QStringLiteral(":Userid"), userCodes.at(i)},
                           {QStringLiteral(":CheckTime"), punch.time.toDbText()},
                           {QStringLiteral(":CheckType"), punch.checkType},
                           {QStringLiteral(":Reason"), punch.reason}});
        if (result)
            result = row.commit();
        else if (result.isDuplicateKey())
            ++skipped;
        else
            return result;
        // Skipped employees count too: three employees report (1,3), (2,3), (3,3).
        if (progress)
            progress(i + 1, static_cast<int>(userCodes.size()));
    }
    result = transaction.commit();
    // The skipped count is reported only after a successful commit.
    if (result && alreadyThere)
        *alreadyThere = skipped;
    return result;
}

DbResult PunchesAndLeave::addLeave(const QList<qint64> &userCodes, const LeaveEntry &leave, const Progress &progress)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // One prepared insert is rerun with the same times, class, reason and hours for each employee.
    DbResult result = prepareStatement(q, QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,Reason,LeaveTime) "
                                                         "values (:Userid,:BeginTime,:EndTime,:LeaveClassid,:Reason,:LeaveTime)"));
    if (!result)
        return result;
    for (int i = 0; i < userCodes.size(); ++i) {
        result = rerun(q, {{QStringLiteral(":Userid"), userCodes.at(i)},
                           {QStringLiteral(":BeginTime"), leave.begin.toDbText()},
                           {QStringLiteral(":EndTime"), leave.end.toDbText()},
                           {QStringLiteral(":LeaveClassid"), leave.leaveClass},
                           {QStringLiteral(":Reason"), leave.reason},
                           {QStringLiteral(":LeaveTime"), leave.hours}});
        // The first refusal returns before the commit.
        if (!result)
            return result;
        if (progress)
            progress(i + 1, static_cast<int>(userCodes.size()));
    }
    return transaction.commit();
}

DbResult PunchesAndLeave::removeRows(const QString &table, const QList<qint64> &ids)
{
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    // 1200 ids make three deletes of 500, 500 and 200 ids; fresh bindings restart the names at
    // :id0 for each chunk.
    for (qsizetype first = 0; first < ids.size(); first += IdsPerStatement) {
        Bindings bindings;
        const QString list = boundIdList(ids.mid(first, IdsPerStatement), QStringLiteral("id"), bindings);
        // Only the table name goes into the text, and removePunches and removeLeave pass fixed
        // names; the ids are bound.
        const DbResult result = execute(q, QStringLiteral("delete from %1 where id in (%2)").arg(table, list), bindings);
        if (!result)
            return result;
    }
    return transaction.commit();
}

DbResult PunchesAndLeave::removePunches(const QList<qint64> &ids)
{
    return removeRows(QStringLiteral("checkinout"), ids);
}

DbResult PunchesAndLeave::removeLeave(const QList<qint64> &ids)
{
    return removeRows(QStringLiteral("userleave"), ids);
}

DbResult PunchesAndLeave::clearExpired(const QDate &day, bool punches, bool leave)
{
    // "<=" also removes a punch at exactly the midnight that starts `day`.
    const Bindings dayStart = {{QStringLiteral(":checktime"), DateTimeValue::fromDate(day).toDbText()}};
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    DbResult result;
    // With both flags off, no statement runs and the default result is committed.
    if (punches)
        result = execute(q, QStringLiteral("delete from checkinout where checktime <= :checktime "), dayStart);
    if (result && leave)
        result = execute(q, QStringLiteral("delete from userleave where endtime <= :checktime "), dayStart);
    // A failed delete returns before the commit, so the other delete is not committed either.
    return result ? transaction.commit() : result;
}

DbResult PunchesAndLeave::countExpired(const QDate &day, qint64 *punches, qint64 *leave) const
{
    *punches = 0;
    *leave = 0;
    const Bindings dayStart = {{QStringLiteral(":checktime"), DateTimeValue::fromDate(day).toDbText()}};
    QSqlQuery q(m_db);
    // The same conditions as the deletes, so the question names what will go.
    DbResult result = execute(q, QStringLiteral("select count(*) from checkinout where checktime <= :checktime "), dayStart);
    if (result && q.next())
        *punches = q.value(0).toLongLong();
    if (result)
        result = execute(q, QStringLiteral("select count(*) from userleave where endtime <= :checktime "), dayStart);
    if (result && q.next())
        *leave = q.value(0).toLongLong();
    return result;
}

DbResult PunchesAndLeave::leaveForCalculation(QList<LeaveRow> *leave) const
{
    leave->clear();
    QSqlQuery q(m_db);
    // Forward-only, as the rows are read in a single pass.
    q.setForwardOnly(true);
    // Ordering by user, then start, keeps each employee's leave together and in time order.
    const DbResult result = execute(q, QStringLiteral("Select * from userleave order by userid, begintime"));
    if (!result)
        return result;
    const QSqlRecord fields = q.record();
    const int id = fields.indexOf(QStringLiteral("id"));
    const int user = fields.indexOf(QStringLiteral("Userid"));
    const int begin = fields.indexOf(QStringLiteral("BeginTime"));
    const int end = fields.indexOf(QStringLiteral("EndTime"));
    const int leaveClass = fields.indexOf(QStringLiteral("LeaveClassid"));
    const int hours = fields.indexOf(QStringLiteral("LeaveTime"));
    while (q.next()) {
        const auto first = DateTimeValue::fromDbText(q.value(begin).toString());
        const auto last = DateTimeValue::fromDbText(q.value(end).toString());
        // A row with an unreadable begin or end is dropped without error.
        if (!first || !last)
            continue;
        // Values follow LeaveRow's member order: id, user, begin, end, class, hours.
        leave->append({q.value(id).toLongLong(), q.value(user).toLongLong(), *first, *last, q.value(leaveClass).toInt(), q.value(hours).toDouble()});
    }
    return result;
}
