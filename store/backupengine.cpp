/*
 * Picks the backup engine for a database setting: it parses the setting, checks it, and builds the
 * SQLite or PostgreSQL engine.
 */
#include "backupengine.h"

#include "connectionstring.h"
#include "databaseengine.h"
#include "postgresbackupengine.h"
#include "sqlitebackupengine.h"

std::unique_ptr<BackupEngine> G_BackupEngineFor(const QString &connectionString, QString *error)
{
    const ConnectionString target = ConnectionString::parse(connectionString);
    const auto engine = G_EngineOfDriver(target.driverName());
    const QString problem = target.problem();
    // A setting with any problem yields null even when its driver is known, and *error gets the
    // problem text.
    if (!engine || !problem.isEmpty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    switch (*engine) {
    case DatabaseEngine::SQLite:
        // SQLite needs only the file named in Data Source. PostgreSQL gets the whole parsed
        // setting.
        return std::make_unique<SqliteBackupEngine>(target.dataSource);
    case DatabaseEngine::PostgreSQL:
        return std::make_unique<PostgresBackupEngine>(target);
    }
    return nullptr;
}
