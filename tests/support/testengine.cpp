/*
 * Manages PostgreSQL test databases through one named maintenance connection to the database the
 * environment names. Every function here that needs it opens that connection lazily and reuses it
 * afterwards. createEmptyDatabase and dropDatabase issue CREATE and DROP on it, and
 * serverConnection hands it out. followExplicitKeys realigns a table's identity sequence on
 * whichever connection it is given. Which engine the tests use comes only from an environment
 * variable.
 */
#include "testengine.h"

#include "databaseconnection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

namespace {

const QString MaintenanceConnection = QStringLiteral("test-maintenance");

// The database the environment names (pg_virtualenv: postgres), where databases are made.
bool maintenance(QString *error)
{
    // Passing false to database() avoids opening the connection as a side effect, so a closed or
    // missing one goes through G_OpenConnection again.
    if (QSqlDatabase::contains(MaintenanceConnection) && QSqlDatabase::database(MaintenanceConnection, false).isOpen())
        return true;
    ConnectionString target;
    target.provider = QStringLiteral("PostgreSQL");
    target.database = qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"));
    return G_OpenConnection(target, MaintenanceConnection, error);
}

} // namespace

namespace TestEngine {

bool postgres()
{
    return qEnvironmentVariable("PUNCHBOOK_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString createEmptyDatabase(QString *name)
{
    QString error;
    if (!maintenance(&error)) {
        // When this variable is set, a missing server counts as a failure. An empty setting goes
        // back to the caller instead of the process exiting.
        if (qEnvironmentVariableIsSet("PUNCHBOOK_TEST_REQUIRE_POSTGRESQL")) {
            qWarning("No PostgreSQL server for the test: %s", qPrintable(error));
            return QString();
        }
        std::fprintf(stderr, "No PostgreSQL server reachable (%s): skipped.\n", qPrintable(error));
        std::exit(77);
    }
    *name = QStringLiteral("pbtest_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlQuery q(QSqlDatabase::database(MaintenanceConnection, false));
    if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(*name))) {
        qWarning("CREATE DATABASE: %s", qPrintable(q.lastError().text()));
        return QString();
    }
    return QStringLiteral("Provider=PostgreSQL;Database=") + *name;
}

void dropDatabase(const QString &name)
{
    QString error;
    // An empty name means no server database was made, for example on SQLite, so nothing is done.
    if (name.isEmpty() || !maintenance(&error))
        return;
    QSqlQuery q(QSqlDatabase::database(MaintenanceConnection, false));
    // WITH (FORCE) ends the connections still open on the database, such as the data module's,
    // which would otherwise make the drop fail.
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)))
        qWarning("DROP DATABASE: %s", qPrintable(q.lastError().text()));
}

QSqlDatabase serverConnection()
{
    QString error;
    // On failure the warning is printed and the closed handle is still returned, so the caller's
    // queries fail too.
    if (!maintenance(&error))
        qWarning("%s", qPrintable(error));
    return QSqlDatabase::database(MaintenanceConnection, false);
}

void followExplicitKeys(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // Unquoted table names are stored in lower case, hence lower(:table). Only an identity column
    // counts; a table without one is left untouched.
    q.prepare(QStringLiteral("select column_name from information_schema.columns where table_schema = current_schema() "
                             "and table_name = lower(:table) and is_identity = 'YES'"));
    q.bindValue(QStringLiteral(":table"), table);
    if (!q.exec() || !q.next())
        return;
    const QString column = q.value(0).toString();
    // Releases the lookup's result before the same query object runs the next statement.
    q.finish();
    // Passing false makes the next generated value exactly max+1. After rows keyed 1 to 5 the next
    // key is 6, and an empty table starts at 1.
    q.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, false) from %1")
               .arg(table.toLower(), column));
}

} // namespace TestEngine
