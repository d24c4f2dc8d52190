/*
 * Keeps a nesting count per connection in a process-wide hash keyed by connection name, and uses
 * it to choose how each Transaction begins. A count above zero begins a named savepoint; otherwise
 * SQLite uses the dialect's begin statement and a server uses the driver's transaction(). m_open
 * marks a Transaction whose begin succeeded and that has not yet ended. commit() and rollback()
 * each clear it and take one off the count, so the count drops exactly once per begun Transaction,
 * however it ends.
 */
#include "transaction.h"

#include "databaseconnection.h"
#include "sqldialect.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// How deep each connection is inside Transactions: everything runs on one thread.
QHash<QString, int> &depths()
{
    static QHash<QString, int> table;
    return table;
}

bool isSqlite(const QSqlDatabase &db)
{
    return SqlDialect::isSqlite(db);
}

} // namespace

int Transaction::depth(const QSqlDatabase &db)
{
    return depths().value(db.connectionName());
}

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    int &depth = depths()[m_db.connectionName()];
    bool started = false;
    if (depth > 0) {
        // With one Transaction already open (depth 1) the savepoint is pb_1; the next nested level
        // gets pb_2.
        m_savepoint = QStringLiteral("pb_%1").arg(depth);
        started = run(QStringLiteral("SAVEPOINT ") + m_savepoint, &m_begun);
    } else if (isSqlite(m_db)) {
        started = run(SqlDialect::beginStatement(m_db), &m_begun);
    } else {
        started = m_db.transaction();
        // A server that went away and came back: outside any transaction nothing is lost by
        // connecting again, and the operation goes ahead.
        if (!started && G_ReopenIfLost(m_db))
            started = m_db.transaction();
        if (!started)
            m_begun = DbResult::failed(m_db.lastError());
    }
    if (started) {
        m_open = true;
        ++depth;
    }
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::run(const QString &sql, DbResult *result)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    if (result)
        *result = DbResult::failed(q.lastError());
    return false;
}

DbResult Transaction::commit()
{
    // After an end, or after a failed begin, the begin's failure is returned if there was one, and
    // otherwise a refusal.
    if (!m_open)
        return m_begun.ok() ? DbResult::failed(QStringLiteral("The transaction has already ended")) : m_begun;
    DbResult result;
    bool kept = false;
    if (!m_savepoint.isEmpty()) {
        kept = run(QStringLiteral("RELEASE ") + m_savepoint, &result);
    } else if (isSqlite(m_db)) {
        kept = run(QStringLiteral("COMMIT"), &result);
    } else {
        kept = m_db.commit();
        if (!kept)
            result = DbResult::failed(m_db.lastError());
    }
    // A failed commit goes through rollback(), which also takes this Transaction off the count.
    if (!kept) {
        rollback();
        return result;
    }
    m_open = false;
    --depths()[m_db.connectionName()];
    return result;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    --depths()[m_db.connectionName()];
    if (!m_savepoint.isEmpty()) {
        // Rolling back to a savepoint leaves it defined, so it is released as well.
        run(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        run(QStringLiteral("RELEASE ") + m_savepoint);
    } else if (isSqlite(m_db)) {
        run(QStringLiteral("ROLLBACK"));
    } else {
        m_db.rollback();
    }
}
