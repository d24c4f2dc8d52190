#pragma once

// The database engine the engine-dependent tests run on. A test program registered for
// PostgreSQL as well runs a second time with PUNCHBOOK_TEST_ENGINE=postgresql, against the
// server the client library's environment names (scripts/test starts a throw-away one).

#include <QSqlDatabase>
#include <QString>

namespace TestEngine {

bool postgres();

// A new empty database on the test server, and its connection setting
// ("Provider=PostgreSQL;Database=..."); dropped again with dropDatabase. Without a server the
// test program ends as skipped (exit status 77), unless PUNCHBOOK_TEST_REQUIRE_POSTGRESQL is
// set, where it fails.
QString createEmptyDatabase(QString *name);
void dropDatabase(const QString &name);
// A connection of the test's own to the server (not to a test database), for acting as an
// administrator would: ending other connections, looking at the server's lists.
QSqlDatabase serverConnection();

// Moves the identity counter of `table` past its largest key, as SQLite's counters follow
// rows inserted with explicit keys (test data often names its keys).
void followExplicitKeys(const QSqlDatabase &db, const QString &table);

} // namespace TestEngine

// For a test of something only one engine has (an SQLite file, a server's tools).
#define SQLITE_ONLY()                                                                                                          \
    do {                                                                                                                       \
        if (TestEngine::postgres())                                                                                            \
            QSKIP("an SQLite file");                                                                                           \
    } while (false)
#define POSTGRESQL_ONLY()                                                                                                      \
    do {                                                                                                                       \
        if (!TestEngine::postgres())                                                                                           \
            QSKIP("a PostgreSQL server");                                                                                      \
    } while (false)
