#pragma once

#include <QString>

// What a DBConnection setting names: "Provider=SQLite;Data Source=/path/VOX_Lite.db", or a
// database server, "Provider=PostgreSQL;Host=…;Port=…;Database=…;User=…" or
// "Provider=PostgreSQL;Service=NAME" (a service of the server's client library). A server's
// password never belongs in the setting: it comes from the client library's password file or
// service file.
struct ConnectionString
{
    QString provider;
    QString dataSource; // the database file (SQLite)
    QString host;       // server fields (PostgreSQL); empty ones are left to the client library
    QString port;
    QString database;
    QString user;
    QString service;
    bool carriesPassword = false; // a password key was given (and is never kept here)

    // Parses "key=value;..." pairs; key names compare without regard to case.
    static ConnectionString parse(const QString &text);
    // The Qt SQL driver for the provider, or empty for a provider we do not know.
    QString driverName() const;
    bool isServer() const { return driverName() == QLatin1String("QPSQL"); }
    // Why the programs cannot use this setting, or empty: an unknown provider, a missing
    // file name or server field, or a password in the setting.
    QString problem() const;
    // The database as the operator knows it: the file, or "database on host" / the service.
    QString describe() const;
};
