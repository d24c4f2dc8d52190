#pragma once

#include "schemaengine.h"

// SQLite keeps the layout version in the file header (PRAGMA user_version) and copies
// itself with VACUUM INTO, which reads one consistent snapshot even while other programs
// have the file open.
class SqliteSchemaEngine : public SchemaEngine
{
public:
    explicit SqliteSchemaEngine(QSqlDatabase db);

    DatabaseEngine engine() const override { return DatabaseEngine::SQLite; }
    QSqlDatabase database() const override { return m_db; }
    std::optional<int> storedVersion(QString *error) override;
    bool setStoredVersion(int version, QString *error) override;
    bool beginStep(QString *error) override;
    bool commitStep(QString *error) override;
    void rollbackStep() override;
    QString writeSafetyCopy(int nextVersion, QString *error) override;

    // "VOX_Lite.db.before-N" beside the database file.
    static QString safetyCopyName(const QString &databaseFile, int nextVersion);

private:
    bool run(const QString &statement, QString *error);

    QSqlDatabase m_db;
};
