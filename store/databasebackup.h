#pragma once

#include "backupengine.h"

#include <QDateTime>
#include <QString>

#include <functional>

// How a backup or a restore ended, with the operator's text when it did not succeed.
struct BackupOutcome
{
    enum class Result
    {
        Done,
        NoBackup, // restore: there is no backup file
        Refused,  // restore: the backup failed its check; the database was not touched
        Failed,   // the copy failed; the target is as it was
    };
    Result result = Result::Failed;
    QString file;  // the backup file written or read
    QString error; // why not, from the language file with English defaults
    bool done() const { return result == Result::Done; }
};

// DBbackup/ of the program folder, and the backup file in it.
QString G_BackupFolder();
QString G_BackupFilePath(const BackupEngine &engine);

// Writes a backup of the live database into DBbackup/ (made when missing), replacing the
// previous one only once the new copy is whole and checked.
BackupOutcome G_BackupDatabase(BackupEngine &engine, const BackupProgress &progress = {});
// The same into any file whose folder exists (an external drive, say). The copy is
// written as `target` + ".part" and renamed over `target` after its check; on failure
// `target` is untouched and no ".part" is left.
BackupOutcome G_BackupDatabaseTo(BackupEngine &engine, const QString &target, const BackupProgress &progress = {});

// Checks the backup `source`; when it is sound, calls `beforeReplacing` (which lets go of
// the live database) and replaces the live database with it, whole or not at all.
BackupOutcome G_RestoreDatabase(BackupEngine &engine, const QString &source, const BackupProgress &progress = {},
                                const std::function<void()> &beforeReplacing = {});

// The time of a backup as shown and kept in the setting DBbackup: the configured date
// format, a blank and HH:mm:ss.
QString G_BackupTimeText(const QDateTime &when);
