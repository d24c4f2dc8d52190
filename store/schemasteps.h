#pragma once

#include "databaseengine.h"

#include <QList>
#include <QString>
#include <QStringList>

// One numbered change of the database layout: the statements that bring a database of
// layout `version` - 1 to layout `version`, for each engine. Statements are written so
// that running them again on the new layout changes nothing.
struct SchemaStep
{
    int version = 0;
    QString summary; // one line for the operator
    QStringList sqlite;
    QStringList postgresql;

    QStringList statementsFor(DatabaseEngine engine) const;
};

// Every step, in order; the last one reaches G_SchemaVersion().
const QList<SchemaStep> &G_SchemaSteps();

// The oldest layout a database of the engine can have: each step above it needs that
// engine's statements.
int G_FirstLayoutOf(DatabaseEngine engine);
