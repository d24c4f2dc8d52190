#pragma once

// Ways to make the database refuse a statement, for tests of what a refusal leaves behind.

#include "dm.h"
#include "sqlhelpers.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTest>

// The text every refusing trigger raises; the operation under test must pass it on.
inline const QString RefusalText = QStringLiteral("refused for the test");

// From now on the database refuses every `operation` ("insert", "update" or "delete") on
// `table` with RefusalText, as a constraint or a failing disk would; with `when` (such as
// "new.Userid = 3") only the rows it names.
inline void refuseStatements(const QString &table, const QString &operation, const QString &when = QString())
{
    if (!TestEngine::postgres()) {
        execSql(QStringLiteral("create trigger refuse_%1_%2 before %2 on %1 %3 begin select raise(abort, '%4'); end")
                    .arg(table, operation, when.isEmpty() ? QString() : QStringLiteral("when ") + when, RefusalText));
        return;
    }
    execSql(QStringLiteral("create or replace function refuse_for_test() returns trigger language plpgsql as "
                           "$$ begin raise exception '%1'; end $$").arg(RefusalText));
    execSql(QStringLiteral("create trigger refuse_%1_%2 before %2 on %1 for each row %3 execute function refuse_for_test()")
                .arg(table, operation, when.isEmpty() ? QString() : QStringLiteral("when (") + when + QLatin1Char(')')));
}

// From now on a server refuses to commit any transaction that inserted into `table`: each
// statement goes through and the refusal comes at the commit, as from a full disk.
inline void refuseCommitsAfterInsertInto(const QString &table)
{
    QVERIFY2(TestEngine::postgres(), "a server's deferred check");
    execSql(QStringLiteral("create or replace function refuse_for_test() returns trigger language plpgsql as "
                           "$$ begin raise exception '%1'; end $$").arg(RefusalText));
    execSql(QStringLiteral("create constraint trigger refuse_commit_%1 after insert on %1 deferrable initially deferred "
                           "for each row execute function refuse_for_test()").arg(table));
}

// Every row of every table that a refused operation could touch, for "nothing changed".
inline QStringList databaseSnapshot()
{
    QStringList rows;
    for (const char *table : {"userinfo", "Dept", "FingerClient", "equser", "userfinger", "Checkinout", "UserLeave", "Holiday",
                              "Scheduled0", "Scheduled1", "LoginAdmin"}) {
        const QString name = QString::fromLatin1(table);
        for (const QString &row : queryRows(QStringLiteral("select * from %1").arg(name)))
            rows << name + QLatin1Char(':') + row;
    }
    return rows;
}

/**
 * A second connection that holds the database inside an open transaction: reading, so
 * that a writer on the shared connection cannot commit, or writing, so that it cannot
 * even begin. Shortens the shared connection's busy time-out so that the refusal comes
 * at once.
 */
class OtherConnectionHolding
{
public:
    enum Lock { Reading, Writing };

    OtherConnectionHolding(const QString &path, Lock lock)
    {
        // A server keeps no such locks: its transactions see snapshots and wait on rows.
        QVERIFY2(!TestEngine::postgres(), "an SQLite file only");
        QSqlQuery(DM->con1()).exec(QStringLiteral("PRAGMA busy_timeout = 50"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(lock == Writing ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("select count(*) from sqlite_master")));
        QVERIFY(q.next());
    }
    ~OtherConnectionHolding() { release(); }
    OtherConnectionHolding(const OtherConnectionHolding &) = delete;
    OtherConnectionHolding &operator=(const OtherConnectionHolding &) = delete;

    void release()
    {
        if (!QSqlDatabase::contains(connectionName()))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }

private:
    static QString connectionName() { return QStringLiteral("other-connection-holding"); }
};
