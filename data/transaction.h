#pragma once

#include "dbresult.h"

#include <QSqlDatabase>

/**
 * The statements of one operation, kept or dropped together. Begins a transaction on the
 * connection, or a savepoint when the connection is already inside one (so an operation
 * can run inside a larger one and still drop only its own work). The destructor drops
 * whatever was not committed.
 *
 * Engine differences live here: over SQLite the transaction takes the write lock at once
 * (BEGIN IMMEDIATE), so a busy database refuses the operation before any statement ran; over
 * a server, a connection lost while no transaction was open is made again at the next one.
 * Every transaction on a connection goes through this class, which keeps count of how
 * deep the connection is; one begun around it by other means makes begun() fail.
 */
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether the transaction began; when not, the operation must not run.
    const DbResult &begun() const { return m_begun; }
    // Keeps the work. On failure the work is dropped and the database's message returned.
    DbResult commit();
    // Drops the work (also done by the destructor).
    void rollback();

    // How many Transactions are open on the connection (0: none).
    static int depth(const QSqlDatabase &db);

private:
    bool run(const QString &sql, DbResult *result = nullptr);

    QSqlDatabase m_db;
    QString m_savepoint; // empty for the outermost transaction
    DbResult m_begun;
    bool m_open = false;
};
