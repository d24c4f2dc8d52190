#pragma once

#include <QSqlDatabase>
#include <QString>

/**
 * The few things the data units' statements do differently on each database engine. Every
 * statement text is written so both engines take it as it stands (bound values, "insert ...
 * on conflict do nothing", cast(... as text)); where they still differ, the unit asks here.
 */
namespace SqlDialect {

bool isSqlite(const QSqlDatabase &db);

// A LIKE pattern, to be bound, that finds `typed` anywhere in a column on every engine: % and
// _ stay wildcards and a backslash is just a character (PostgreSQL's LIKE would take it as
// an escape). Text columns compare without regard to case on both engines.
QString containsPattern(const QSqlDatabase &db, const QString &typed);

// After a refused statement the engine gives up the whole transaction (PostgreSQL), so a
// statement whose refusal is an expected outcome runs in a savepoint of its own there.
bool refusalEndsTransaction(const QSqlDatabase &db);

// The statement that begins an outermost transaction, or empty for the driver's own. SQLite
// takes the write lock at once, so a busy database refuses before any statement ran.
QString beginStatement(const QSqlDatabase &db);

} // namespace SqlDialect
