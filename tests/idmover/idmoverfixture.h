/*
 * Builds and inspects SQLite databases of both table layouts for the renumbering tests.
 * numberColumns names each table of an edition together with its employee-number column.
 * standardLayout creates the standard tables, and employeeEverywhere fills either layout with one
 * employee's rows. DatabaseFile opens a connection of its own to a file, runs the setup statements
 * and turns rows into sorted strings through numberRows. moved predicts what those strings become
 * after a renumber, so a test compares numberRows after a run with moved applied to numberRows
 * taken before it.
 */
#pragma once

// Shared by the employee-number tool's tests: databases of both layouts with an employee
// in every table, and a look at their rows.

#include "idmoversettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QUuid>

#include <algorithm>

namespace IdmoverFixture {

// Every table that holds employee numbers, with the column that holds them.
struct NumberColumn
{
    const char *table;
    const char *column;
};

// Any edition other than Standard gets the second list, whose names mix case; numberRows matches
// the column without regard to case, and SQLite resolves table names the same way.
inline QList<NumberColumn> numberColumns(IdmoverSettings::Edition edition)
{
    if (edition == IdmoverSettings::Edition::Standard)
        return {{"checklog", "userid"},  {"userautoclass", "userid"}, {"userfinger", "userid"}, {"userinfo", "userid"},
                {"userleave", "userid"}, {"userpower", "userid"},     {"usershift", "userid"},  {"usertempshift", "userid"}};
    return {{"userinfo", "usercode"}, {"Checkinout", "Userid"}, {"userfinger", "usercode"}, {"UserLeave", "Userid"}, {"equser", "usercode"}};
}

// A connection of its own to a database file, for preparing and checking it around a run.
class DatabaseFile
{
public:
    // The connection name is a fresh UUID string, so several DatabaseFile objects and the
    // program's own connections can be open on the same file at once without replacing one
    // another.
    explicit DatabaseFile(const QString &path)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // The constructor's handle is local, and the methods take theirs with open=false for just the
    // call, so no handle outlives a method and the connection is unused when it is removed here.
    ~DatabaseFile() { QSqlDatabase::removeDatabase(m_name); }
    // Copies are deleted because two copies would remove the same connection name.
    DatabaseFile(const DatabaseFile &) = delete;
    DatabaseFile &operator=(const DatabaseFile &) = delete;

    // Runs the statements in order on one query and stops at the first that fails, warning with
    // its SQL and error text. Statements that ran before it stay applied, since no transaction
    // wraps them. An empty list returns true.
    bool exec(const QStringList &statements) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                qWarning() << sql << q.lastError().text();
                return false;
            }
        }
        return true;
    }

    // Every row, fields joined with '|', sorted.
    QStringList rows(const QString &sql) const
    {
        QStringList list;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // A failing statement is not reported: next() then yields nothing and the result is an
        // empty list.
        q.exec(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            list << fields.join(QLatin1Char('|'));
        }
        // Sorting makes the result independent of the order in which SQLite returns rows, so lists
        // can be compared directly.
        std::sort(list.begin(), list.end());
        return list;
    }

    // The rows of every number table as "table|number|the other columns", sorted.
    QStringList numberRows(IdmoverSettings::Edition edition) const
    {
        QStringList all;
        // A fresh query per table. A table that does not exist yields no rows, and a row without
        // the number column gets an empty number field.
        for (const NumberColumn &c : numberColumns(edition)) {
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            q.exec(QStringLiteral("select * from %1").arg(QLatin1String(c.table)));
            while (q.next()) {
                QString number;
                QStringList others;
                for (int i = 0; i < q.record().count(); ++i) {
                    // Example: the standard userinfo row (5, 'E5') gives "userinfo|5|E5"; the
                    // other columns keep their table order.
                    if (q.record().fieldName(i).compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                        number = q.value(i).toString();
                    else
                        others << q.value(i).toString();
                }
                all << QStringList{QLatin1String(c.table), number, others.join(QLatin1Char('|'))}.join(QLatin1Char('|'));
            }
        }
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    QString m_name;
};

// The tables of the standard layout, each with the number column and something else.
inline QStringList standardLayout()
{
    // These eight tables match the Standard list of numberColumns, and each has a column besides
    // the number. userinfo's number is its primary key, so inserting the same employee twice fails
    // there.
    return {QStringLiteral("create table userinfo (userid integer primary key, name text)"),
            QStringLiteral("create table checklog (id integer primary key, userid integer, checktime text)"),
            QStringLiteral("create table userautoclass (userid integer, classid integer)"),
            QStringLiteral("create table userfinger (userid integer, fid integer, fdata blob)"),
            QStringLiteral("create table userleave (id integer primary key, userid integer, begintime text)"),
            QStringLiteral("create table userpower (userid integer, eqnum integer)"),
            QStringLiteral("create table usershift (userid integer, shiftid integer)"),
            QStringLiteral("create table usertempshift (userid integer, shiftid integer, tempdate text)")};
}

// An employee with a row in every table of the layout.
inline QStringList employeeEverywhere(IdmoverSettings::Edition edition, qint64 number)
{
    // The name is E plus the number, so after a renumber a row still shows which employee it began
    // as. Punches go in twice per employee, so a run must move every row and not only the first.
    const QString n = QString::number(number);
    if (edition == IdmoverSettings::Edition::Standard)
        return {QStringLiteral("insert into userinfo (userid, name) values (%1, 'E%1')").arg(n),
                QStringLiteral("insert into checklog (userid, checktime) values (%1, '2026-03-02 08:00:00')").arg(n),
                QStringLiteral("insert into checklog (userid, checktime) values (%1, '2026-03-02 17:00:00')").arg(n),
                QStringLiteral("insert into userautoclass values (%1, 3)").arg(n),
                QStringLiteral("insert into userfinger values (%1, 1, x'0102')").arg(n),
                QStringLiteral("insert into userleave (userid, begintime) values (%1, '2026-03-04 00:00:00')").arg(n),
                QStringLiteral("insert into userpower values (%1, 7)").arg(n),
                QStringLiteral("insert into usershift values (%1, 2)").arg(n),
                QStringLiteral("insert into usertempshift values (%1, 2, '2026-03-05')").arg(n)};
    // Every edition but Standard gets these inserts; in equser the number is the second value.
    return {QStringLiteral("insert into userinfo (usercode, name, classid) values (%1, 'E%1', 1)").arg(n),
            QStringLiteral("insert into Checkinout (Userid, CheckTime, Sensorid) values (%1, '2026-03-02 08:00:00', 1)").arg(n),
            QStringLiteral("insert into Checkinout (Userid, CheckTime, Sensorid) values (%1, '2026-03-02 17:00:00', 1)").arg(n),
            QStringLiteral("insert into userfinger (usercode, fid, fdata) values (%1, 1, x'0102')").arg(n),
            QStringLiteral("insert into UserLeave (Userid, BeginTime, EndTime, LeaveClassid, LeaveTime) "
                           "values (%1, '2026-03-04 08:00:00', '2026-03-04 17:00:00', 1, 8)").arg(n),
            QStringLiteral("insert into equser (eqnum, usercode) values (7, %1)").arg(n)};
}

// The rows of numberRows() with every number moved as the changes (new, old) say.
inline QStringList moved(const QStringList &rows, const QList<QPair<qint64, qint64>> &changes)
{
    QStringList result;
    for (const QString &row : rows) {
        QStringList fields = row.split(QLatin1Char('|'));
        // Each pair is (new, old). A row is changed by the first pair whose old number equals its
        // number field and then by no other, so chains are not followed: with {{13, 123}, {123,
        // 5}} a row of 5 becomes 123 and a row of 123 becomes 13.
        for (const auto &[to, from] : changes) {
            // Field 1 is the number, since numberRows places it right after the table name.
            if (fields.at(1) == QString::number(from)) {
                fields[1] = QString::number(to);
                break;
            }
        }
        result << fields.join(QLatin1Char('|'));
    }
    // Re-sorted because the new numbers change the order, matching the way numberRows sorts.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace IdmoverFixture
