#include "sqliteschemaengine.h"

#include "filesync.h"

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

SqliteSchemaEngine::SqliteSchemaEngine(QSqlDatabase db)
    : m_db(std::move(db))
{
}

bool SqliteSchemaEngine::run(const QString &statement, QString *error)
{
    QSqlQuery q(m_db);
    return q.exec(statement) || fail(error, q.lastError().text());
}

std::optional<int> SqliteSchemaEngine::storedVersion(QString *error)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    return q.value(0).toInt();
}

bool SqliteSchemaEngine::setStoredVersion(int version, QString *error)
{
    return run(QStringLiteral("PRAGMA user_version = %1").arg(version), error);
}

bool SqliteSchemaEngine::beginStep(QString *error)
{
    // IMMEDIATE takes the write lock now: a second program upgrading at the same moment
    // waits here and then finds the step done.
    return run(QStringLiteral("BEGIN IMMEDIATE"), error);
}

bool SqliteSchemaEngine::commitStep(QString *error)
{
    return run(QStringLiteral("COMMIT"), error);
}

void SqliteSchemaEngine::rollbackStep()
{
    run(QStringLiteral("ROLLBACK"), nullptr);
}

QString SqliteSchemaEngine::safetyCopyName(const QString &databaseFile, int nextVersion)
{
    return databaseFile + QStringLiteral(".before-%1").arg(nextVersion);
}

QString SqliteSchemaEngine::writeSafetyCopy(int nextVersion, QString *error)
{
    const QString base = safetyCopyName(m_db.databaseName(), nextVersion);
    // An earlier copy of that name is another state of the data: keep it, number this one.
    QString target = base;
    QFile file(target);
    for (int n = 2; !file.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++n) {
        if (!QFileInfo::exists(target) || n > 999) {
            fail(error, QStringLiteral("Cannot create \"%1\": %2").arg(target, file.errorString()));
            return {};
        }
        target = base + QStringLiteral(".%1").arg(n);
        file.setFileName(target);
    }
    // The copy holds the same personal data as the database: its owner only.
    const bool ownerOnly = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("VACUUM INTO :target"));
    q.bindValue(QStringLiteral(":target"), target);
    // VACUUM INTO leaves its output unsynced; the copy must be on disk before the original
    // changes.
    QString why;
    if (!ownerOnly)
        why = QStringLiteral("Cannot make \"%1\" private to its owner").arg(target);
    else if (!q.exec())
        why = q.lastError().text();
    else if (!G_SyncFileToDisk(target))
        why = QStringLiteral("Cannot write \"%1\" to disk").arg(target);
    if (why.isEmpty())
        return target;
    QFile::remove(target);
    fail(error, QStringLiteral("No copy of the database could be written beside it (%1)").arg(why));
    return {};
}
