/*
 * Carries out the schema upgrade steps for PostgreSQL on one QSqlDatabase. It reads and writes the
 * version row, wraps each step in a transaction that locks the layout table, and writes a pg_dump
 * safety copy. A step is meant to run as beginStep, then the step's statements and
 * setStoredVersion, then commitStep or rollbackStep. Everything goes through plain SQL on m_db, so
 * the BEGIN, the lock and the statements all share one session.
 */
#include "postgresschemaengine.h"

#include "databasebackup.h"
#include "postgresbackupengine.h"
#include "postgresconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

PostgresSchemaEngine::PostgresSchemaEngine(QSqlDatabase db)
    : m_db(std::move(db))
{
}

bool PostgresSchemaEngine::run(const QString &statement, QString *error)
{
    QSqlQuery q(m_db);
    // On success the query's result is returned. On failure fail records the driver's message and
    // returns false.
    return q.exec(statement) || fail(error, q.lastError().text());
}

std::optional<int> PostgresSchemaEngine::storedVersion(QString *error)
{
    QSqlQuery q(m_db);
    // to_regclass gives null instead of an error when the table does not exist, so a database
    // without it reads as version 0.
    if (!q.exec(QStringLiteral("select to_regclass('punchbook_layout') is not null")) || !q.next()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    if (!q.value(0).toBool())
        return 0;
    // On an empty table max gives null, which toInt turns into 0.
    if (!q.exec(QStringLiteral("select max(version) from punchbook_layout")) || !q.next()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    return q.value(0).toInt();
}

bool PostgresSchemaEngine::setStoredVersion(int version, QString *error)
{
    QSqlQuery q(m_db);
    // All rows are deleted and one is inserted, so a single row holds the version afterwards.
    // Inside a step, both changes belong to the open transaction.
    if (!q.exec(QStringLiteral("delete from punchbook_layout")))
        return fail(error, q.lastError().text());
    q.prepare(QStringLiteral("insert into punchbook_layout (version) values (:version)"));
    q.bindValue(QStringLiteral(":version"), version);
    return q.exec() || fail(error, q.lastError().text());
}

bool PostgresSchemaEngine::beginStep(QString *error)
{
    if (!run(QStringLiteral("BEGIN"), error))
        return false;
    // SHARE ROW EXCLUSIVE conflicts with itself, so a second program's beginStep waits here until
    // the first step commits or rolls back. If the lock fails, the transaction is ended so the
    // session is not left in an aborted transaction.
    if (run(QStringLiteral("LOCK TABLE punchbook_layout IN SHARE ROW EXCLUSIVE MODE"), error))
        return true;
    rollbackStep();
    return false;
}

bool PostgresSchemaEngine::commitStep(QString *error)
{
    return run(QStringLiteral("COMMIT"), error);
}

void PostgresSchemaEngine::rollbackStep()
{
    // A failed rollback is not reported.
    run(QStringLiteral("ROLLBACK"), nullptr);
}

QString PostgresSchemaEngine::safetyCopyName(const QString &database, int nextVersion)
{
    QString name = database;
    // A '/' would otherwise name a subfolder. For example, "a/b" with nextVersion 5 gives
    // "a_b.before-5.dump" in the backup folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return G_BackupFolder() + QLatin1Char('/') + name + QStringLiteral(".before-%1.dump").arg(nextVersion);
}

QString PostgresSchemaEngine::writeSafetyCopy(int nextVersion, QString *error)
{
    const ConnectionString target = PostgresConnection::of(m_db);
    if (!QDir().mkpath(G_BackupFolder())) {
        fail(error, QStringLiteral("Cannot create \"%1\"").arg(G_BackupFolder()));
        return {};
    }
    const QString base = safetyCopyName(target.describe(), nextVersion);
    // An earlier copy of that name is another state of the data: keep it, number this one.
    QString copy = base;
    QFile file(copy);
    // NewOnly refuses an existing file, so the loop tries base, then base.2, base.3 and so on up
    // to base.999. For example, if base and base.2 exist, the copy is base.3. A failure for any
    // reason other than the name being taken stops at once.
    for (int n = 2; !file.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++n) {
        if (!QFileInfo::exists(copy) || n > 999) {
            fail(error, QStringLiteral("Cannot create \"%1\": %2").arg(copy, file.errorString()));
            return {};
        }
        copy = base + QStringLiteral(".%1").arg(n);
        file.setFileName(copy);
    }
    // The file is still empty when its mode is set. pg_dump then writes into this existing file,
    // which keeps the owner-only mode.
    const bool ownerOnly = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    QString why;
    if (!ownerOnly)
        why = QStringLiteral("Cannot make \"%1\" private to its owner").arg(copy);
    else
        PostgresBackupEngine(target).writeCopy(copy, {}, &why);
    if (why.isEmpty())
        return copy;
    // After any failure the partial file is deleted and an empty name is returned.
    QFile::remove(copy);
    fail(error, QStringLiteral("No copy of the database could be written (%1)").arg(why));
    return {};
}
