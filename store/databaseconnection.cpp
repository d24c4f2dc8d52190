/*
 * Opens, removes and watches named Qt SQL connections to an SQLite file or a PostgreSQL server, as
 * a ConnectionString describes them. G_OpenConnection validates the target and adds the
 * connection, and it removes the connection again on any failure. The PostgreSQL helpers reach the
 * driver's libpq handle to detect a lost server connection and to reopen it.
 */
#include "databaseconnection.h"

#include "postgresconnection.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool G_OpenConnection(const ConnectionString &target, const QString &name, QString *error)
{
    // Any earlier connection of this name is dropped first, so addDatabase below never replaces
    // one that is still in use.
    G_RemoveConnection(name);
    const QString problem = target.problem();
    if (!problem.isEmpty())
        return fail(error, problem);
    if (!target.isServer() && !QFileInfo(target.dataSource).isFile())
        return fail(error, QStringLiteral("Database file \"%1\" not found").arg(target.dataSource));
    QString why;
    {
        // The QSqlDatabase copy lives only inside this block, so it is gone before
        // G_RemoveConnection calls removeDatabase, which warns about connections that are still
        // referenced.
        QSqlDatabase db = QSqlDatabase::addDatabase(target.driverName(), name);
        if (!db.isValid()) {
            why = QStringLiteral("The database driver %1 is not installed").arg(target.driverName());
        } else if (target.isServer()) {
            PostgresConnection::configure(db, target);
        } else {
            db.setDatabaseName(target.dataSource);
            // A locked file is waited on for up to 5000 ms before a statement fails.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        if (why.isEmpty() && !db.open())
            why = db.lastError().text().trimmed();
    }
    if (why.isEmpty())
        return true;
    G_RemoveConnection(name);
    return fail(error, why);
}

void G_RemoveConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

PGconn *G_ServerConnection(const QSqlDatabase &db)
{
    // handle() wraps the libpq pointer in a QVariant. Its type name is checked before the data are
    // read as a PGconn pointer.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt 6 names the type by its struct, older versions by the typedef.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(handle.data());
    return nullptr;
}

bool G_ConnectionLost(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    // The driver counts a connection whose server side ended as no longer open.
    if (!db.isOpen())
        return true;
    PGconn *connection = G_ServerConnection(db);
    return connection && PQstatus(connection) != CONNECTION_OK;
}

bool G_ReopenIfLost(QSqlDatabase db)
{
    if (!G_ConnectionLost(db))
        return false;
    db.close();
    // Closing and then opening builds a new server session; the result says whether that
    // succeeded.
    return db.open();
}
