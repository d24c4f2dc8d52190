#pragma once

#include "backupengine.h"

/**
 * Backups of an SQLite database file through SQLite's online backup interface: pages are
 * copied a few at a time under a read lock, so other programs can keep writing between
 * steps and a step that sees their change starts over. Each side is a connection of its
 * own, independent of the program's shared one.
 *
 * A restore writes the checked copy beside the database, then renames it over the
 * database while holding the database's write lock (unless the file is no database any
 * more): the database is replaced whole, or stays as it was.
 */
class SqliteBackupEngine : public BackupEngine
{
public:
    explicit SqliteBackupEngine(QString databaseFile);

    QString database() const override { return m_file; }
    QString backupFileName() const override;
    bool writeCopy(const QString &file, const BackupProgress &progress, QString *error) override;
    BackupCheck checkCopy(const QString &file) override;
    bool restoreCopy(const QString &file, const BackupProgress &progress, QString *error) override;

    // Where a restore writes the copy before renaming it over the database.
    static QString restoringName(const QString &databaseFile);

private:
    QString m_file;
};
