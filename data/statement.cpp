/*
 * Every statement goes through prepareStatement and then rerun; execute chains the two and
 * insertNumbered builds on execute. A statement that fails to prepare is tried once more on a
 * reopened connection when no Transaction is open on it, and the caller's query object is replaced
 * then. insertNumbered reads the new key from the driver on SQLite and from an appended RETURNING
 * clause elsewhere.
 */
#include "statement.h"

#include "databaseconnection.h"
#include "transaction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

DbResult execute(QSqlQuery &query, const QString &sql, const Bindings &bindings)
{
    const DbResult prepared = prepareStatement(query, sql);
    return prepared ? rerun(query, bindings) : prepared;
}

namespace {

// A query keeps no handle to its connection, so the registered connections are searched for the
// one sharing its driver object, without opening any; an invalid database means no match and no
// retry.
QSqlDatabase connectionOf(const QSqlQuery &query)
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == query.driver())
            return db;
    }
    return QSqlDatabase();
}

} // namespace

DbResult prepareStatement(QSqlQuery &query, const QString &sql)
{
    if (query.prepare(sql))
        return DbResult();
    const DbResult refused = DbResult::failed(query.lastError());
    // The server went away and is back: outside a transaction the statement simply goes to
    // a new connection (inside one, the transaction's work is gone and it must fail).
    QSqlDatabase db = connectionOf(query);
    if (db.isValid() && Transaction::depth(db) == 0 && G_ReopenIfLost(db)) {
        // A fresh QSqlQuery starts with the default, so the caller's forward-only choice is
        // carried over by hand.
        const bool forwardOnly = query.isForwardOnly();
        query = QSqlQuery(db);
        query.setForwardOnly(forwardOnly);
        if (query.prepare(sql))
            return DbResult();
    }
    // When the retry is not possible or also fails, the first refusal is what the caller sees.
    return refused;
}

DbResult rerun(QSqlQuery &query, const Bindings &bindings)
{
    for (const auto &[name, value] : bindings)
        query.bindValue(name, value);
    if (!query.exec())
        return DbResult::failed(query.lastError());
    return DbResult();
}

DbResult insertNumbered(QSqlQuery &query, const QString &sql, const Bindings &bindings, const QString &idColumn, qint64 *id)
{
    const bool sqlite = query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite;
    DbResult result = execute(query, sqlite ? sql : sql + QStringLiteral(" RETURNING ") + idColumn, bindings);
    if (!result)
        return result;
    // On the server the RETURNING clause makes the insert yield one row whose first column is the
    // new key.
    const QVariant number = sqlite ? query.lastInsertId() : (query.next() ? query.value(0) : QVariant());
    if (!number.isValid())
        return DbResult::failed(QStringLiteral("The database did not tell the new row's number"));
    *id = number.toLongLong();
    return result;
}
