#pragma once

#include "schemaengine.h"

// PostgreSQL keeps the layout version in the table punchbook_layout. A step holds a lock on
// that table, so a second program upgrading at the same moment waits and then finds the step
// done; the copy before the first step is a pg_dump archive in the program folder's
// DBbackup/.
class PostgresSchemaEngine : public SchemaEngine
{
public:
    explicit PostgresSchemaEngine(QSqlDatabase db);

    DatabaseEngine engine() const override { return DatabaseEngine::PostgreSQL; }
    QSqlDatabase database() const override { return m_db; }
    std::optional<int> storedVersion(QString *error) override;
    bool setStoredVersion(int version, QString *error) override;
    bool beginStep(QString *error) override;
    bool commitStep(QString *error) override;
    void rollbackStep() override;
    QString writeSafetyCopy(int nextVersion, QString *error) override;

    // "<database>.before-N.dump" in DBbackup/.
    static QString safetyCopyName(const QString &database, int nextVersion);

private:
    bool run(const QString &statement, QString *error);

    QSqlDatabase m_db;
};
