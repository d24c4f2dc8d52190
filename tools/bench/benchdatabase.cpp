/*
 * Makes the database a benchmark runs on. It is either a SQLite file in the program folder, or a
 * PostgreSQL database with a random name that is created over a short-lived maintenance connection
 * and dropped again in the destructor. takeEngine removes the engine choice from the command line
 * before the object is built. create then sets G_DBConnection and, for PostgreSQL, also writes it
 * to the settings before building the database with createDatabaseOn.
 */
#include "benchdatabase.h"

#include "apppath.h"
#include "databaseconnection.h"
#include "databasecreator.h"
#include "settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The connection name for the server commands. It is removed after each command, so the next
// onServer opens it afresh.
const QString Maintenance = QStringLiteral("bench-maintenance");

// Runs one statement on the server's default database (PGDATABASE, else "postgres"), because
// PostgreSQL cannot create or drop a database from inside that same database.
bool onServer(const QString &sql, QString *error)
{
    ConnectionString server;
    server.provider = QStringLiteral("PostgreSQL");
    server.database = qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"));
    if (!G_OpenConnection(server, Maintenance, error))
        return false;
    bool ok = false;
    {
        QSqlQuery q(QSqlDatabase::database(Maintenance, false));
        ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
    }
    G_RemoveConnection(Maintenance);
    return ok;
}

} // namespace

BenchDatabase::BenchDatabase(bool postgres)
    : m_postgres(postgres)
{
}

bool BenchDatabase::takeEngine(QStringList &arguments, bool *postgres, QString *error)
{
    *postgres = false;
    const qsizetype at = arguments.indexOf(QStringLiteral("--engine"));
    if (at < 0)
        return true;
    const QString engine = arguments.value(at + 1).toLower();
    // qMin covers "--engine" given last. For ["--engine"], at is 0, only one entry is removed, and
    // the empty engine name is then reported as unknown.
    arguments.remove(at, qMin<qsizetype>(2, arguments.size() - at));
    if (engine == QLatin1String("postgresql"))
        *postgres = true;
    else if (engine != QLatin1String("sqlite")) {
        *error = QStringLiteral("unknown engine \"%1\" (usage: [--engine sqlite|postgresql])").arg(engine);
        return false;
    }
    return true;
}

BenchDatabase::~BenchDatabase()
{
    // Only a database that create made is dropped. Errors are ignored because a destructor cannot
    // report them. FORCE ends sessions still connected to it.
    if (!m_serverDatabase.isEmpty())
        onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase), nullptr);
}

bool BenchDatabase::create(QString *error)
{
    QString connection = QStringLiteral("Provider=SQLite;Data Source=") + G_AppPath + QStringLiteral("VOX_Lite.db");
    if (m_postgres) {
        // Id128 gives 32 hex digits without braces or hyphens, so the name works as an unquoted
        // identifier.
        const QString name = QStringLiteral("pbbench_") + QUuid::createUuid().toString(QUuid::Id128);
        if (!onServer(QStringLiteral("CREATE DATABASE %1").arg(name), error))
            return false;
        m_serverDatabase = name;
        connection = QStringLiteral("Provider=PostgreSQL;Database=") + name;
        // Other processes that load this folder's settings connect to the same server database.
        if (!G_IniWriteString(G_SysControl, QStringLiteral("DBConnection"), connection)) {
            *error = QStringLiteral("cannot write %1").arg(G_IniPath());
            return false;
        }
    }
    G_DBConnection = connection;
    return createDatabaseOn(connection, QStringLiteral("Admin"), QStringLiteral("bench1"), error);
}
