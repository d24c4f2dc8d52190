#pragma once

#include <QString>

/**
 * The database a benchmark works on: a new SQLite file in the program folder, or with
 * "--engine postgresql" a new database on the server the client library's environment names
 * (scripts/bench starts a throw-away one), dropped again at the end. Sets the setting
 * DBConnection to it.
 */
class BenchDatabase
{
public:
    BenchDatabase(int argc, char *argv[]);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    // False with *error for unknown arguments or a database that cannot be made.
    bool create(QString *error);
    QString engineName() const { return m_postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

private:
    bool m_postgres = false;
    QString m_badArgument;
    QString m_serverDatabase;
};
