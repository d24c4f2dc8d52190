#pragma once

#include <QString>

// What a DBConnection setting such as "Provider=SQLite;Data Source=/path/VOX_Lite.db" names.
struct ConnectionString
{
    QString provider;
    QString dataSource;

    // Parses "key=value;..." pairs; key names compare without regard to case.
    static ConnectionString parse(const QString &text);
    // The Qt SQL driver for the provider, or empty for a provider we do not know.
    QString driverName() const;
};
