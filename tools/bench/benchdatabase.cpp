#include "benchdatabase.h"

#include "apppath.h"
#include "databaseconnection.h"
#include "databasecreator.h"
#include "settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const QString Maintenance = QStringLiteral("bench-maintenance");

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

BenchDatabase::BenchDatabase(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--engine") && i + 1 < argc) {
            const QString engine = QString::fromLocal8Bit(argv[++i]).toLower();
            if (engine == QLatin1String("postgresql"))
                m_postgres = true;
            else if (engine != QLatin1String("sqlite"))
                m_badArgument = engine;
        } else {
            m_badArgument = argument;
        }
    }
}

BenchDatabase::~BenchDatabase()
{
    if (!m_serverDatabase.isEmpty())
        onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase), nullptr);
}

bool BenchDatabase::create(QString *error)
{
    if (!m_badArgument.isEmpty()) {
        *error = QStringLiteral("unknown argument \"%1\" (usage: [--engine sqlite|postgresql])").arg(m_badArgument);
        return false;
    }
    QString connection = QStringLiteral("Provider=SQLite;Data Source=") + G_AppPath + QStringLiteral("VOX_Lite.db");
    if (m_postgres) {
        const QString name = QStringLiteral("pbbench_") + QUuid::createUuid().toString(QUuid::Id128);
        if (!onServer(QStringLiteral("CREATE DATABASE %1").arg(name), error))
            return false;
        m_serverDatabase = name;
        connection = QStringLiteral("Provider=PostgreSQL;Database=") + name;
    }
    G_DBConnection = connection;
    return createDatabaseOn(connection, QStringLiteral("Admin"), QStringLiteral("bench1"), error);
}
