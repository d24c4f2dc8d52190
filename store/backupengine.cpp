#include "backupengine.h"

#include "connectionstring.h"
#include "databaseengine.h"
#include "sqlitebackupengine.h"

std::unique_ptr<BackupEngine> G_BackupEngineFor(const QString &connectionString, QString *error)
{
    const ConnectionString target = ConnectionString::parse(connectionString);
    const auto engine = G_EngineOfDriver(target.driverName());
    if (!engine) {
        if (error)
            *error = QStringLiteral("Unknown database provider \"%1\"").arg(target.provider);
        return nullptr;
    }
    switch (*engine) {
    case DatabaseEngine::SQLite:
        return std::make_unique<SqliteBackupEngine>(target.dataSource);
    }
    return nullptr;
}
