/*
 * Maps Qt driver names to engines and splits a creation script into statements, reading its layout
 * version from a comment line; G_SchemaVersion reads the SQLite script once and keeps its version.
 */
#include "schemascript.h"

#include <QFile>
#include <QRegularExpression>

std::optional<DatabaseEngine> G_EngineOfDriver(const QString &driverName)
{
    if (driverName == QLatin1String("QSQLITE"))
        return DatabaseEngine::SQLite;
    if (driverName == QLatin1String("QPSQL"))
        return DatabaseEngine::PostgreSQL;
    return std::nullopt;
}

SchemaScript SchemaScript::parse(const QString &text)
{
    // Matched against the trimmed line, so "  -- schema-version: 3" gives 3; a later version line
    // overrides an earlier one.
    static const QRegularExpression versionLine(QStringLiteral("^--\\s*schema-version:\\s*(\\d+)\\s*$"));
    SchemaScript script;
    QString current;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Only whole comment lines are dropped; a "--" after code stays part of the statement.
        if (trimmed.startsWith(QLatin1String("--"))) {
            const QRegularExpressionMatch match = versionLine.match(trimmed);
            if (match.hasMatch())
                script.version = match.captured(1).toInt();
            continue;
        }
        current += line + QLatin1Char('\n');
        // A statement ends at a line ending in ';', so a statement spread over several lines is
        // kept as one; text after the last ';' is dropped.
        if (trimmed.endsWith(QLatin1Char(';'))) {
            script.statements << current.trimmed();
            current.clear();
        }
    }
    return script;
}

SchemaScript SchemaScript::forEngine(DatabaseEngine engine)
{
    QString resource;
    switch (engine) {
    case DatabaseEngine::SQLite:
        resource = QStringLiteral(":/store/schema.sql");
        break;
    case DatabaseEngine::PostgreSQL:
        resource = QStringLiteral(":/store/schema-postgresql.sql");
        break;
    }
    QFile file(resource);
    // A missing resource gives version -1 and no statements.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

int G_SchemaVersion()
{
    // Read once, from the SQLite script only; the PostgreSQL script's version is not consulted.
    static const int version = SchemaScript::forEngine(DatabaseEngine::SQLite).version;
    return version;
}
