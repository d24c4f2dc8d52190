/*
 * Each engine question is answered from the connection's driver name: only QSQLITE counts as
 * SQLite, and every other driver gets the server's behaviour.
 */
#include "sqldialect.h"

namespace SqlDialect {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

QString containsPattern(const QSqlDatabase &db, const QString &typed)
{
    QString text = typed;
    // For example a\b becomes %a\\b%, so a typed backslash stays literal.
    if (!isSqlite(db))
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

bool refusalEndsTransaction(const QSqlDatabase &db)
{
    return !isSqlite(db);
}

QString beginStatement(const QSqlDatabase &db)
{
    return isSqlite(db) ? QStringLiteral("BEGIN IMMEDIATE") : QString();
}

} // namespace SqlDialect
