#pragma once

#include "databaseengine.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

/**
 * What the layout upgrade needs from one engine: where the layout version is kept, a
 * transaction that keeps other programs out while a step runs, and a consistent copy of the
 * database taken before the first step.
 */
class SchemaEngine
{
public:
    virtual ~SchemaEngine() = default;

    virtual DatabaseEngine engine() const = 0;
    virtual QSqlDatabase database() const = 0;
    // The layout version the database records; 0 for a database that records none.
    virtual std::optional<int> storedVersion(QString *error) = 0;
    // Called inside a step's transaction, so the number changes with the layout.
    virtual bool setStoredVersion(int version, QString *error) = 0;
    virtual bool beginStep(QString *error) = 0;
    virtual bool commitStep(QString *error) = 0;
    virtual void rollbackStep() = 0;
    // Writes a copy of the database as it is now, named for the first step about to run, and
    // returns where. Never overwrites a file.
    virtual QString writeSafetyCopy(int nextVersion, QString *error) = 0;
};

// The engine of an open connection; null when its driver is not one we support.
std::unique_ptr<SchemaEngine> G_SchemaEngineFor(const QSqlDatabase &db);
