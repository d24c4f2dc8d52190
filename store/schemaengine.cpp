/*
 * Chooses the SchemaEngine implementation for an open connection by its driver name.
 */
#include "schemaengine.h"

#include "postgresschemaengine.h"
#include "sqliteschemaengine.h"

std::unique_ptr<SchemaEngine> G_SchemaEngineFor(const QSqlDatabase &db)
{
    const auto engine = G_EngineOfDriver(db.driverName());
    if (!engine)
        return nullptr;
    switch (*engine) {
    case DatabaseEngine::SQLite:
        return std::make_unique<SqliteSchemaEngine>(db);
    case DatabaseEngine::PostgreSQL:
        return std::make_unique<PostgresSchemaEngine>(db);
    }
    // Reached only when the enum holds a value outside its named cases.
    return nullptr;
}
