#pragma once

#include "schemaupgrade.h"

#include <QSqlDatabase>
#include <QString>

/**
 * The shared data module: the program's one database connection. The statements on it
 * live in the data-access units (data/), which take con1().
 */
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Closes the connection and opens the one the connection string names, then brings an
    // older database layout up to this program's (G_UpgradeDatabase). Returns false and sets
    // *error when the provider is unknown, the file is missing or no database, or its layout
    // is newer, foreign or could not be upgraded. *schema tells what the layout check found
    // and did (NotChecked when the database could not be opened).
    bool connectTo(const QString &connectionString, QString *error = nullptr, SchemaUpgradeReport *schema = nullptr);
    void close();
    bool isOpen() const;

    QSqlDatabase con1() const;

    static const QString ConnectionName;

    // Hears a line before each long part of a layout upgrade.
    SchemaProgress UpgradeProgress;
};

// The one data module of the running program; set while a TDM exists.
extern TDM *DM;
