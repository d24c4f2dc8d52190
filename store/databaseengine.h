#pragma once

#include <QString>

#include <optional>

// The database engines the programs can work on. Everything that differs between them in
// the layout (creation script, upgrade statements, where the layout version is kept) is
// chosen by this value.
enum class DatabaseEngine
{
    SQLite,
    PostgreSQL,
};

// The engine behind a Qt SQL driver name, or nothing for a driver we do not support.
std::optional<DatabaseEngine> G_EngineOfDriver(const QString &driverName);
