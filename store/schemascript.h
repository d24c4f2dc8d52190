#pragma once

#include "databaseengine.h"

#include <QString>
#include <QStringList>

// The SQL resource that creates a new database for one engine, and the layout version it
// creates (its line "-- schema-version: N").
struct SchemaScript
{
    int version = -1; // -1: the text names no version
    QStringList statements;

    static SchemaScript parse(const QString &text);
    static SchemaScript forEngine(DatabaseEngine engine);
};

// The layout version this program creates and expects.
int G_SchemaVersion();
