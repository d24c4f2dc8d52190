#pragma once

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

    // Closes the connection and opens the one the connection string names. Returns false
    // and sets *error when the provider is unknown or the file is missing or no database.
    bool connectTo(const QString &connectionString, QString *error = nullptr);
    void close();
    bool isOpen() const;

    QSqlDatabase con1() const;

    static const QString ConnectionName;
};

// The one data module of the running program; set while a TDM exists.
extern TDM *DM;
