#pragma once

#include "backupengine.h"
#include "connectionstring.h"

/**
 * Backups of a database on a PostgreSQL server with the server's own tools: pg_dump writes
 * one consistent snapshot in its custom format while other PCs go on working, pg_restore
 * reads it back into the same database in one transaction, so the database is replaced
 * whole or stays as it was. The check reads the whole archive before it is trusted.
 */
class PostgresBackupEngine : public BackupEngine
{
public:
    explicit PostgresBackupEngine(ConnectionString target);

    QString database() const override { return m_target.describe(); }
    QString backupFileName() const override;
    bool writeCopy(const QString &file, const BackupProgress &progress, QString *error) override;
    BackupCheck checkCopy(const QString &file) override;
    bool restoreCopy(const QString &file, const BackupProgress &progress, QString *error) override;

    // The tables of an archive's table of contents (`pg_restore --list`), in lower case.
    static QStringList archiveTables(const QString &contents);
    // The table of contents without the entries a restore must leave alone: the extensions,
    // which belong to whoever installed them on the server.
    static QString contentsToRestore(const QString &contents);

private:
    ConnectionString m_target;
};
