#include "sqlitebackupengine.h"

#include "filesync.h"
#include "schemascript.h"
#include "schemaupgrade.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int BusyTimeoutMs = 5000;      // as the programs' own connections wait
constexpr int LockPatienceMs = 30000;    // how long a copy waits in all for busy writers
constexpr int RestartsBeforeWholeCopy = 3;
constexpr int MinimumPagesPerStep = 64;
constexpr int StepsPerCopy = 100;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// A connection of its own on one file, closed when it goes out of scope.
class Connection
{
public:
    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
    }

    bool open(const QString &path, int flags, QString *error)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            return fail(error, m_db ? lastError() : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        return true;
    }

    sqlite3 *handle() const { return m_db; }
    int lastCode() const { return m_code; }
    QString lastError() const { return m_message.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_message; }

    // Runs one statement; the first column of each row goes into *rows.
    bool run(const char *sql, QStringList *rows = nullptr)
    {
        m_code = SQLITE_OK;
        m_message.clear();
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                if (rows)
                    rows->append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
            }
        }
        if (rc != SQLITE_DONE && rc != SQLITE_OK) {
            m_code = rc & 0xFF;
            m_message = QString::fromUtf8(sqlite3_errmsg(m_db));
        }
        sqlite3_finalize(statement);
        return m_code == SQLITE_OK;
    }

private:
    sqlite3 *m_db = nullptr;
    int m_code = SQLITE_OK;
    QString m_message;
};

// Copies every page of source into target. A step that finds the source changed by
// another connection starts the copy over; after a few such restarts the rest is copied
// in one step, which holds the read lock until it is done.
bool copyPages(sqlite3 *source, sqlite3 *target, const BackupProgress &progress, QString *error)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return fail(error, QString::fromUtf8(sqlite3_errmsg(target)));
    const QDeadlineTimer patience(LockPatienceMs);
    int pagesPerStep = MinimumPagesPerStep;
    int lastRemaining = -1;
    int restarts = 0;
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            const int total = sqlite3_backup_pagecount(backup);
            const int remaining = sqlite3_backup_remaining(backup);
            if (lastRemaining >= 0 && remaining > lastRemaining && ++restarts >= RestartsBeforeWholeCopy)
                pagesPerStep = -1;
            else if (pagesPerStep > 0)
                pagesPerStep = std::max(MinimumPagesPerStep, total / StepsPerCopy);
            lastRemaining = remaining;
            if (progress)
                progress(total > 0 ? (total - remaining) * 100 / total : 100);
            if (rc == SQLITE_DONE)
                break;
        } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !patience.hasExpired()) {
            sqlite3_sleep(20);
        } else {
            break;
        }
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return true;
    // The target connection holds the step's error; the system's reason says more than
    // "disk I/O error" alone.
    QString message = QString::fromUtf8(sqlite3_errstr(rc));
    if (const int systemError = sqlite3_system_errno(target))
        message += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    return fail(error, message);
}

// Creates an empty file only its owner may read, replacing a leftover of an interrupted run.
bool createPrivateFile(const QString &path, QString *error)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(error, QStringLiteral("Cannot remove the leftover \"%1\"").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(error, QStringLiteral("Cannot create \"%1\": %2").arg(path, file.errorString()));
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.remove();
        return fail(error, QStringLiteral("Cannot make \"%1\" private to its owner").arg(path));
    }
    return true;
}

bool copyFile(const QString &from, int fromFlags, const QString &to, const BackupProgress &progress, QString *error)
{
    Connection source;
    Connection target;
    if (!source.open(from, fromFlags, error) || !target.open(to, SQLITE_OPEN_READWRITE, error))
        return false;
    // The target is a scratch file until it is checked and renamed: no journal beside it
    // that a failed copy would leave behind.
    if (!target.run("PRAGMA journal_mode = OFF"))
        return fail(error, target.lastError());
    return copyPages(source.handle(), target.handle(), progress, error);
}

} // namespace

SqliteBackupEngine::SqliteBackupEngine(QString databaseFile)
    : m_file(std::move(databaseFile))
{
}

QString SqliteBackupEngine::backupFileName() const
{
    return QStringLiteral("VOX_Lite.db");
}

QString SqliteBackupEngine::restoringName(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".restoring");
}

bool SqliteBackupEngine::writeCopy(const QString &file, const BackupProgress &progress, QString *error)
{
    if (!QFileInfo(m_file).isFile())
        return fail(error, QStringLiteral("Database file \"%1\" not found").arg(m_file));
    // Read-write, so that a transaction a crashed program left behind is rolled back first.
    return copyFile(m_file, SQLITE_OPEN_READWRITE, file, progress, error);
}

BackupCheck SqliteBackupEngine::checkCopy(const QString &file)
{
    using Verdict = BackupCheck::Verdict;
    BackupCheck check;
    if (!QFileInfo(file).isFile()) {
        check.verdict = Verdict::Missing;
        return check;
    }
    Connection db;
    QStringList rows;
    if (!db.open(file, SQLITE_OPEN_READONLY, &check.detail)) {
        check.verdict = Verdict::Unreadable;
        return check;
    }
    if (!db.run("PRAGMA integrity_check", &rows)) {
        check.verdict = db.lastCode() == SQLITE_CORRUPT ? Verdict::Damaged : Verdict::Unreadable;
        check.detail = db.lastError();
        return check;
    }
    if (rows != QStringList{QStringLiteral("ok")}) {
        check.verdict = Verdict::Damaged;
        check.detail = rows.mid(0, 3).join(QStringLiteral("; "));
        return check;
    }
    QStringList version;
    QStringList tables;
    if (!db.run("PRAGMA user_version", &version) || !db.run("select name from sqlite_master where type = 'table'", &tables)) {
        check.verdict = Verdict::Unreadable;
        check.detail = db.lastError();
        return check;
    }
    check.layout = version.value(0).toInt();
    const QStringList missing = G_MissingOwnTables(tables);
    if (check.layout > G_SchemaVersion()) {
        check.verdict = Verdict::Newer;
    } else if (check.layout < 0 || !missing.isEmpty()) {
        check.verdict = Verdict::Foreign;
        check.detail = missing.join(QStringLiteral(", "));
    } else {
        check.verdict = Verdict::Sound;
    }
    return check;
}

bool SqliteBackupEngine::restoreCopy(const QString &file, const BackupProgress &progress, QString *error)
{
    const QString restoring = restoringName(m_file);
    auto abandon = [&restoring, error](const QString &why) {
        QFile::remove(restoring);
        return fail(error, why);
    };
    if (!createPrivateFile(restoring, error))
        return false;
    QString why;
    if (!copyFile(file, SQLITE_OPEN_READONLY, restoring, progress, &why))
        return abandon(why);
    const BackupCheck copied = checkCopy(restoring);
    if (!copied.sound())
        return abandon(QStringLiteral("The copy \"%1\" failed its check: %2").arg(restoring, copied.detail));
    if (!G_SyncFileToDisk(restoring))
        return abandon(QStringLiteral("Cannot write \"%1\" to disk").arg(restoring));

    // The write lock keeps every other connection out while the file changes under it.
    // A file that is no database any more has nobody to keep out.
    Connection live;
    bool locked = false;
    if (QFileInfo::exists(m_file)) {
        if (!live.open(m_file, SQLITE_OPEN_READWRITE, &why))
            return abandon(why);
        locked = live.run("BEGIN EXCLUSIVE");
        if (!locked && live.lastCode() != SQLITE_NOTADB && live.lastCode() != SQLITE_CORRUPT)
            return abandon(live.lastError());
    }
    // A journal left beside the old file would be played into the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = m_file + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::remove(side))
            return abandon(QStringLiteral("Cannot remove \"%1\"").arg(side));
    }
    if (::rename(QFile::encodeName(restoring).constData(), QFile::encodeName(m_file).constData()) != 0)
        return abandon(QStringLiteral("Cannot rename \"%1\": %2").arg(restoring, QString::fromLocal8Bit(std::strerror(errno))));
    if (locked)
        live.run("ROLLBACK");
    // The database is replaced now; a folder that cannot be synced does not undo that.
    G_SyncFolderToDisk(QFileInfo(m_file).absolutePath());
    return true;
}
