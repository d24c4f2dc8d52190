#pragma once

#include <QString>
#include <QStringList>

/**
 * The database a benchmark works on: a new SQLite file in the program folder, or with
 * "--engine postgresql" a new database on the server the client library's environment names
 * (scripts/bench starts a throw-away one), dropped again at the end. Sets DBConnection to it,
 * also in the program folder's settings, where a benchmark's worker processes read it.
 */
class BenchDatabase
{
public:
    explicit BenchDatabase(bool postgres);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    // Takes "--engine sqlite|postgresql" out of `arguments`; false with *error for an
    // unknown engine.
    static bool takeEngine(QStringList &arguments, bool *postgres, QString *error);

    // A new database for the program folder G_AppPath; false with *error when it cannot be made.
    bool create(QString *error);
    QString engineName() const { return m_postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

private:
    bool m_postgres = false;
    QString m_serverDatabase;
};
