/*
 * Reads a QSqlError in two ways: as a duplicate-key refusal, judged by native error code, and as a
 * one-line message stripped of driver framing.
 */
#include "sqlerrors.h"

#include <QRegularExpression>
#include <QSqlError>

bool isDuplicateKeyError(const QSqlError &error)
{
    // SQLite's extended codes for a unique or primary key, and its plain constraint code;
    // PostgreSQL's unique_violation.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("2067") || code == QLatin1String("1555") || code == QLatin1String("23505")
        || (code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive));
}

QString G_DatabaseMessage(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    if (severity.match(text).hasMatch()) {
        // Example: "ERROR:  duplicate key value\nDETAIL: ..." keeps only "duplicate key value";
        // text without such a prefix is returned whole.
        text = text.section(QLatin1Char('\n'), 0, 0).remove(severity).trimmed();
        static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
        text.remove(state);
    }
    return text;
}
