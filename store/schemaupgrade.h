#pragma once

#include "schemasteps.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class SchemaEngine;

// What the layout check at start-up found and did.
struct SchemaUpgradeReport
{
    enum class Outcome
    {
        NotChecked, // the database could not be opened
        UpToDate,
        Upgraded,
        Newer,     // made by a newer program; left alone
        Foreign,   // no layout version and not the tables of ours
        Failed,    // a step or the safety copy failed; the step's changes were undone
        NotDatabase, // an empty file or one that is no SQLite database; `error` says which
    };
    Outcome outcome = Outcome::NotChecked;
    QString database;       // the file (or name) of the database
    int foundVersion = 0;   // the layout the database had
    int reachedVersion = 0; // the layout it has now
    int programVersion = 0; // the layout this program works with
    QString safetyCopy;     // the copy written before the first step, when one was
    QStringList steps;      // "N: summary" of every step applied
    QString error;          // the database's or the file system's message on failure

    // The program may work on the database.
    bool usable() const { return outcome == Outcome::UpToDate || outcome == Outcome::Upgraded; }
    // One paragraph for the operator, from the language file with English defaults.
    QString text() const;
};

using SchemaProgress = std::function<void(const QString &)>;

// Which of the tables every layout has are not among `tables` (compared without regard to
// case): how a database of ours is told from some other file.
QStringList G_MissingOwnTables(const QStringList &tables);

// Brings the database to `targetVersion` with the steps that lie between its recorded
// version and that one. A consistent copy of the database is written beside it before the
// first step; each step runs in its own transaction together with the new version number.
// A database of a higher version, or one without a version and without our tables, is left
// as it is. `progress` hears a line before the copy and before each step.
SchemaUpgradeReport G_UpgradeSchema(SchemaEngine &engine, const QList<SchemaStep> &steps, int targetVersion,
                                    const SchemaProgress &progress = {});

// The same with this program's steps and layout version, on any supported engine.
SchemaUpgradeReport G_UpgradeDatabase(const QSqlDatabase &db, const SchemaProgress &progress = {});
