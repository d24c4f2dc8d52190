#pragma once

#include <QString>

#include <functional>
#include <memory>

// Percent done (0 to 100) of a copy; called between steps so a window can repaint.
using BackupProgress = std::function<void(int percent)>;

// What checking a backup file found.
struct BackupCheck
{
    enum class Verdict
    {
        Sound,
        Missing,    // no such file
        Unreadable, // not a database, or it cannot be opened
        Damaged,    // the database's own check found faults
        Foreign,    // a database, but not one of this program
        Newer,      // made with a layout newer than this program knows
    };
    Verdict verdict = Verdict::Missing;
    QString detail;  // the engine's message, the faults found or the missing tables
    int layout = 0;  // the layout version the file records
    bool sound() const { return verdict == Verdict::Sound; }
};

/**
 * How one database engine copies the live database to a file and back. Everything that
 * differs between engines lives behind this interface; the folder, the temporary name and
 * the rename around a copy are shared (databasebackup.h).
 */
class BackupEngine
{
public:
    virtual ~BackupEngine() = default;

    // The live database, as the operator knows it (a file name or a database name).
    virtual QString database() const = 0;
    // The name of the backup file in DBbackup/.
    virtual QString backupFileName() const = 0;
    // Writes a consistent copy of the live database, as committed at one moment, into
    // `file`, an empty file the caller created. Other programs may go on writing.
    virtual bool writeCopy(const QString &file, const BackupProgress &progress, QString *error) = 0;
    // Checks that `file` is a sound backup this program may restore.
    virtual BackupCheck checkCopy(const QString &file) = 0;
    // Replaces the live database with the content of the checked copy `file`, whole or not
    // at all. Nothing else may be working on the live database.
    virtual bool restoreCopy(const QString &file, const BackupProgress &progress, QString *error) = 0;
};

// The engine for a DBConnection setting; null with *error set for a provider we cannot
// back up.
std::unique_ptr<BackupEngine> G_BackupEngineFor(const QString &connectionString, QString *error);
