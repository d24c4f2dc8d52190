/*
 * Exercises backup and restore of the program's database against a throwaway home folder. Each
 * test gets a fresh database from init, plus the backup engine picked for the configured
 * connection, and cleanup releases both. The file-database tests spoil the backup or the live file
 * on purpose, cap the file size, or keep a writer thread committing rows during a copy. They then
 * check the outcome code, the error text, file permissions and that the live database or earlier
 * backup is byte for byte unchanged. The server tests build pg_dump archives, including one of an
 * unrelated database, and check refusals and when the release callback runs.
 */
#include "backupengine.h"
#include "databasebackup.h"
#include "fixtures.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "sqlitebackupengine.h"
#include "postgresbackupengine.h"
#include "testengine.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QTest>
#include <QUuid>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace {

using Result = BackupOutcome::Result;

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates before writing so shorter content leaves no old bytes behind; true only when every
// byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The first column of every row of a statement on a file, through a connection of its own.
QStringList column(const QString &path, const QString &sql)
{
    // A fresh unique connection name keeps this connection apart from every other named connection
    // in the process.
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        // The database handle and query live in the inner scope so both are destroyed before
        // removeDatabase runs; Qt warns when a connection still in use is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        // A file that fails to open or a statement that fails yields an empty list, which the
        // callers' comparisons then reject.
        if (db.open() && q.exec(sql)) {
            while (q.next())
                rows << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// A database large enough that a copy takes many steps.
bool fillWithPages(const QString &path)
{
    // 1500 rows of 3000 random bytes come to about 4.5 MB of blob data; the empty table written
    // later receives rows from the writer thread or single inserts.
    return execOnFile(path, QStringLiteral("create table bulk (n integer primary key, b blob)"))
        && execOnFile(path, QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s where n < 1500) "
                                           "insert into bulk select n, randomblob(3000) from s"))
        && execOnFile(path, QStringLiteral("create table written (n integer primary key)"));
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<BackupEngine> m_engine;

    // The DBbackup folder under the test home, joined with the name the engine gives its backup
    // file.
    QString backupFile() const { return m_home->path() + QStringLiteral("DBbackup/") + m_engine->backupFileName(); }

    // A pg_dump archive of a database made by `sql` alone, in `file`.
    static bool archiveOf(const QStringList &sql, const QString &file)
    {
        // Creates a scratch server database, runs each statement in it, dumps it with a PostgreSQL
        // engine aimed at that database, then drops it; the chained ok skips every later step once
        // one fails.
        QString name;
        const QString connection = TestEngine::createEmptyDatabase(&name);
        bool ok = !connection.isEmpty();
        {
            // Opened inside the inner scope so the handle is gone before removeDatabase releases
            // the name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("archive"));
            db.setDatabaseName(name);
            ok = ok && db.open();
            for (const QString &statement : sql)
                ok = ok && QSqlQuery(db).exec(statement);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("archive"));
        QString error;
        ok = ok && PostgresBackupEngine(ConnectionString::parse(connection)).writeCopy(file, {}, &error);
        // The scratch database is dropped whether or not the dump succeeded.
        TestEngine::dropDatabase(name);
        return ok;
    }

private slots:
    // Every test starts from a new home holding a created database, and the engine is chosen from
    // the configured connection, so these tests run against whichever engine that connection
    // names.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->createDatabase());
        QString error;
        m_engine = G_BackupEngineFor(G_DBConnection, &error);
        QVERIFY2(m_engine, qPrintable(error));
    }
    void cleanup()
    {
        // The engine is released before the home it was made for.
        m_engine.reset();
        m_home.reset();
    }

    // Another program goes on committing rows while the backup runs: the copy is one
    // consistent moment that holds at least every row committed before it began.
    void backupWhileAnotherConnectionWrites()
    {
        // Checks that a backup taken while rows keep arriving is one consistent moment containing
        // at least the rows committed before it began.
        SQLITE_ONLY();
        QVERIFY(fillWithPages(m_home->databasePath()));
        std::atomic<bool> stop{false};
        std::atomic<int> committed{0};
        // The writer uses its own raw sqlite3 handle with a 5 s busy timeout, so a lock held by
        // the backup makes it wait rather than fail; any failing insert ends the loop.
        std::thread writer([&] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(QFile::encodeName(m_home->databasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(db, 5000);
            // Runs until stop is set, capped at 99999 inserts; committed always holds the last n
            // whose insert returned SQLITE_OK.
            for (int n = 1; !stop && n < 100000; ++n) {
                const QByteArray sql = "insert into written values (" + QByteArray::number(n) + ")";
                if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    break;
                committed = n;
                // The 1 ms pause spreads commits over the whole time the backup runs.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sqlite3_close_v2(db);
        });
        // Sets the flag and joins; the joinable check makes a second call, from the scope guard
        // after the explicit one, do nothing.
        const auto stopWriter = [&] {
            stop = true;
            if (writer.joinable())
                writer.join();
        };
        // If a QVERIFY returns early, the guard still stops and joins the thread, since destroying
        // a joinable std::thread calls std::terminate.
        const auto stopOnFailure = qScopeGuard(stopWriter);
        // Waits up to 10 s for at least 20 commits so the backup starts with writes already under
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(committed >= 20, 10000);
        // Rows committed before the backup starts; every one of them must appear after the
        // restore.
        const int before = committed;
        QList<int> percents;
        const BackupOutcome backup = G_BackupDatabase(*m_engine, [&](int percent) { percents << percent; });
        stopWriter();
        QVERIFY2(backup.done(), qPrintable(backup.error));
        // More than two progress reports show the copy went in several steps over the large bulk
        // table, ending at 100.
        QVERIFY(percents.size() > 2);
        QCOMPARE(percents.last(), 100);

        const BackupOutcome restore = G_RestoreDatabase(*m_engine, backupFile());
        QVERIFY2(restore.done(), qPrintable(restore.error));
        // The restored file must pass SQLite's own integrity check.
        QCOMPARE(column(m_home->databasePath(), QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        // column keeps only the first column, so only the count is read from this row.
        const QStringList written = column(m_home->databasePath(), QStringLiteral("select count(*), min(n), max(n) from written"));
        const int rows = written.value(0).toInt();
        QVERIFY2(rows >= before, qPrintable(QStringLiteral("%1 rows, %2 committed before").arg(rows).arg(before)));
        // The writer numbers rows from 1 with no gaps, so max equal to count shows the copy holds
        // an unbroken run of commits rather than a mix of moments; for example 57 rows must end at
        // 57.
        QCOMPARE(column(m_home->databasePath(), QStringLiteral("select max(n) from written")).value(0).toInt(), rows);
        QCOMPARE(column(m_home->databasePath(), QStringLiteral("select count(*) from bulk")), QStringList{"1500"});
        // Neither the temporary .part backup nor the restoring file beside the database may be
        // left behind.
        QVERIFY(!QFile::exists(backupFile() + QStringLiteral(".part")));
        QVERIFY(!QFile::exists(SqliteBackupEngine::restoringName(m_home->databasePath())));
        // Masking with 0x0077 keeps the group and other permission bits; none may be set on the
        // backup.
        QCOMPARE(QFile::permissions(backupFile()) & 0x0077, QFileDevice::Permissions());
    }

    // Each row names how the backup is spoiled, the expected result code and a piece of the error
    // text; a prepare value that is none of the named cases is run as SQL on the backup.
    void restoreRefusesABadBackup_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backup file") << "none" << int(Result::NoBackup) << "There is no backup file";
        QTest::newRow("garbage") << "garbage" << int(Result::Refused) << "is not a readable database";
        QTest::newRow("truncated") << "truncated" << int(Result::Refused) << "is damaged";
        QTest::newRow("empty database") << "empty" << int(Result::Refused) << "is not a database of this program (missing tables: userinfo";
        // Raising user_version marks the backup as a layout newer than the 1 the program knows.
        QTest::newRow("newer layout") << "PRAGMA user_version = 99" << int(Result::Refused) << "layout 99; this program knows layout 1";
    }
    void restoreRefusesABadBackup()
    {
        SQLITE_ONLY();
        QFETCH(QString, prepare);
        QFETCH(int, result);
        QFETCH(QString, message);
        // The filled database gives a backup of many pages for the truncated case to cut.
        QVERIFY(fillWithPages(m_home->databasePath()));
        QVERIFY(G_BackupDatabase(*m_engine).done());
        if (prepare == QLatin1String("none")) {
            QVERIFY(QFile::remove(backupFile()));
        } else if (prepare == QLatin1String("garbage")) {
            QVERIFY(writeAll(backupFile(), QByteArray(20000, 'x')));
        } else if (prepare == QLatin1String("truncated")) {
            // Keeps only the first half of the backup file.
            QVERIFY(QFile::resize(backupFile(), QFileInfo(backupFile()).size() / 2));
        } else if (prepare == QLatin1String("empty")) {
            // Replaces the backup with a valid SQLite file that holds only an unrelated table.
            QVERIFY(QFile::remove(backupFile()));
            QVERIFY(execOnFile(backupFile(), QStringLiteral("create table other (x)")));
        } else {
            // Any other prepare text is SQL run directly on the backup file.
            QVERIFY(execOnFile(backupFile(), prepare));
        }
        // A row added after the backup marks the live file, whose bytes are then recorded; a
        // refused restore must leave them unchanged.
        QVERIFY(execOnFile(m_home->databasePath(), QStringLiteral("insert into userinfo (usercode, name) values (7, 'Kept')")));
        const QByteArray live = readAll(m_home->databasePath());
        bool released = false;

        // The last argument is a callback the restore calls when it needs connections released;
        // every refusal here comes before that point, so released stays false.
        const BackupOutcome restore = G_RestoreDatabase(*m_engine, backupFile(), {}, [&] { released = true; });
        QCOMPARE(int(restore.result), result);
        QVERIFY2(restore.error.contains(message), qPrintable(restore.error));
        QVERIFY(!released);
        QVERIFY(readAll(m_home->databasePath()) == live);
        QVERIFY(!QFile::exists(SqliteBackupEngine::restoringName(m_home->databasePath())));
    }

    // An empty backup means a fresh backup is made; otherwise it is a fixture file copied into
    // place. live says how the live database is spoiled, and layout is the user_version expected
    // after restoring.
    void restoreReplacesTheDatabase_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("layout");
        QTest::newRow("sound database") << QString() << "sound" << "1";
        QTest::newRow("damaged database") << QString() << "garbage" << "1";
        QTest::newRow("database file gone") << QString() << "missing" << "1";
        // A backup of layout 0 is accepted and still reads as layout 0 after the restore.
        QTest::newRow("backup of an older layout") << QStringLiteral(LAYOUT_ZERO_DATABASE) << "sound" << "0";
    }
    void restoreReplacesTheDatabase()
    {
        SQLITE_ONLY();
        QFETCH(QString, backup);
        QFETCH(QString, live);
        QFETCH(QString, layout);
        if (backup.isEmpty()) {
            // Ann goes into the backup; the live file is then emptied, wrecked or removed, so
            // finding Ann afterwards proves the restore.
            QVERIFY(execOnFile(m_home->databasePath(), QStringLiteral("insert into userinfo (usercode, name) values (5, 'Ann')")));
            QVERIFY(G_BackupDatabase(*m_engine).done());
        } else {
            // No backup has been made in this case, so the backup folder may not exist yet.
            QDir().mkpath(G_BackupFolder());
            QVERIFY(QFile::copy(backup, backupFile()));
        }
        if (live == QLatin1String("garbage"))
            QVERIFY(writeAll(m_home->databasePath(), QByteArray(8192, '\x5a')));
        else if (live == QLatin1String("missing"))
            QVERIFY(QFile::remove(m_home->databasePath()));
        else
            QVERIFY(execOnFile(m_home->databasePath(), QStringLiteral("delete from userinfo")));

        const BackupOutcome restore = G_RestoreDatabase(*m_engine, backupFile());
        QVERIFY2(restore.done(), qPrintable(restore.error));
        QCOMPARE(column(m_home->databasePath(), QStringLiteral("select name from userinfo")), QStringList{"Ann"});
        QCOMPARE(column(m_home->databasePath(), QStringLiteral("PRAGMA user_version")), QStringList{layout});
        // The restored database file also gets no group or other permission bits.
        QCOMPARE(QFile::permissions(m_home->databasePath()) & 0x0077, QFileDevice::Permissions());
        // A restore leaves the backup file in place.
        QVERIFY(QFile::exists(backupFile()));
    }

    // A copy that cannot be finished never replaces the backup that was there before.
    void failedBackupKeepsThePreviousOne_data()
    {
        // fault chooses how the second backup is made to fail, and reason is a piece of the error
        // it must give.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full half-way") << "limit" << "File too large";
        QTest::newRow("database file gone") << "missing" << "not found";
        QTest::newRow("database damaged") << "garbage" << "file is not a database";
        QTest::newRow("backup folder is a file") << "folder" << "cannot be made";
    }
    void failedBackupKeepsThePreviousOne()
    {
        SQLITE_ONLY();
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QVERIFY(fillWithPages(m_home->databasePath()));
        // A first, good backup whose bytes must survive the failing one.
        QVERIFY(G_BackupDatabase(*m_engine).done());
        const QByteArray previous = readAll(backupFile());
        // The live database now differs from the backup, so a backup that had been overwritten
        // would no longer equal previous.
        QVERIFY(execOnFile(m_home->databasePath(), QStringLiteral("insert into written values (1)")));
        if (fault == QLatin1String("missing"))
            QVERIFY(QFile::remove(m_home->databasePath()));
        else if (fault == QLatin1String("garbage"))
            QVERIFY(writeAll(m_home->databasePath(), QByteArray(8192, '\x5a')));

        BackupOutcome backup;
        if (fault == QLatin1String("limit")) {
            // Files may grow to a third of the database: the copy breaks off half-way.
            rlimit saved{};
            // The current limit is saved so the limit and the signal handler are both put back
            // right after the one backup call.
            getrlimit(RLIMIT_FSIZE, &saved);
            // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG, whose text is "File
            // too large", instead of ending the process.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            // The cap is a third of the live file's size, e.g. 1.5 MB for a 4.5 MB database, so
            // the copy cannot be written in full.
            small.rlim_cur = static_cast<rlim_t>(QFileInfo(m_home->databasePath()).size() / 3);
            setrlimit(RLIMIT_FSIZE, &small);
            backup = G_BackupDatabase(*m_engine);
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        } else if (fault == QLatin1String("folder")) {
            // The real folder is moved aside and a plain file takes its name, so the backup folder
            // cannot be made; afterwards the file is removed and the folder, with the earlier
            // backup, is moved back.
            const QString elsewhere = m_home->path() + QStringLiteral("kept");
            QVERIFY(QDir().rename(G_BackupFolder(), elsewhere));
            QVERIFY(writeAll(G_BackupFolder(), "not a folder"));
            backup = G_BackupDatabase(*m_engine);
            QVERIFY(QFile::remove(G_BackupFolder()));
            QVERIFY(QDir().rename(elsewhere, G_BackupFolder()));
        } else {
            backup = G_BackupDatabase(*m_engine);
        }
        QCOMPARE(int(backup.result), int(Result::Failed));
        // Each failure message starts with the backup path and then gives the cause.
        QVERIFY2(backup.error.startsWith(QStringLiteral("The backup %1 was not written: ").arg(backupFile())), qPrintable(backup.error));
        QVERIFY2(backup.error.contains(reason), qPrintable(backup.error));
        QVERIFY(readAll(backupFile()) == previous);
        // The folder holds only the previous backup: no partial or temporary file is left.
        QCOMPARE(QDir(G_BackupFolder()).entryList(QDir::Files), QStringList{"VOX_Lite.db"});
    }

    // target is relative to the home path; only drive is created, so nowhere stands for a folder
    // that is absent.
    void backupToAnotherFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<bool>("done");
        QTest::newRow("existing folder") << "drive/copy.db" << QString() << true;
        QTest::newRow("folder not mounted") << "nowhere/copy.db" << QString() << false;
        // A database of a newer layout can still be copied out, although a restore refuses a
        // backup of one.
        QTest::newRow("database of a newer layout is copied") << "drive/copy.db" << "PRAGMA user_version = 99" << true;
    }
    void backupToAnotherFile()
    {
        SQLITE_ONLY();
        QFETCH(QString, target);
        QFETCH(QString, prepare);
        QFETCH(bool, done);
        if (!prepare.isEmpty())
            QVERIFY(execOnFile(m_home->databasePath(), prepare));
        QDir().mkpath(m_home->path() + QStringLiteral("drive"));
        const BackupOutcome backup = G_BackupDatabaseTo(*m_engine, m_home->path() + target, {});
        QCOMPARE(backup.done(), done);
        QCOMPARE(QFile::exists(m_home->path() + target), done);
        // A copy to another place creates neither the missing target folder nor the usual backup
        // folder.
        QVERIFY(!QDir(m_home->path() + QStringLiteral("nowhere")).exists());
        QVERIFY(!QDir(G_BackupFolder()).exists());
        if (!done)
            return;
        const QString layout = QStringLiteral("PRAGMA user_version");
        // The copy carries the live database's layout number, 99 in the newer-layout case.
        QCOMPARE(column(backup.file, layout), column(m_home->databasePath(), layout));
        // The copy holds the one operator row that the created database holds.
        QCOMPARE(column(backup.file, QStringLiteral("select count(*) from LoginAdmin")), QStringList{"1"});
    }

    // On a server the copy is the server's own archive, and a restore puts the database back
    // as it was: rows, layout and key counters.
    void serverBackupAndRestore()
    {
        POSTGRESQL_ONLY();
        // dm holds an open session; closing it inside the release callback is what lets the
        // restore go on, as the connected case below shows by keeping it open.
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        execSql(QStringLiteral("insert into userinfo (usercode, name) values (5, 'Ann')"));
        QList<int> percents;
        const BackupOutcome backup = G_BackupDatabase(*m_engine, [&](int percent) { percents << percent; });
        QVERIFY2(backup.done(), qPrintable(backup.error));
        QCOMPARE(backup.file, backupFile());
        // On a server the backup is a .dump archive in the DBbackup folder.
        QVERIFY(backupFile().endsWith(QStringLiteral("/DBbackup/VOX_Lite.dump")));
        QCOMPARE(QFile::permissions(backupFile()) & 0x0077, QFileDevice::Permissions());
        QVERIFY(!percents.isEmpty());
        // checkCopy must report the fresh archive sound before it is used.
        QVERIFY(m_engine->checkCopy(backupFile()).sound());
        // Ann is replaced by Later, so only a real restore brings Ann back.
        execSql(QStringLiteral("delete from userinfo"));
        execSql(QStringLiteral("insert into userinfo (usercode, name) values (6, 'Later')"));
        bool released = false;
        const BackupOutcome restore = G_RestoreDatabase(*m_engine, backupFile(), {}, [&] {
            released = true;
            dm.close();
        });
        QVERIFY2(restore.done(), qPrintable(restore.error));
        QVERIFY(released);
        SchemaUpgradeReport layout;
        // Reconnecting must find the layout already current, so the restore brought it back as it
        // was.
        QVERIFY(dm.connectTo(G_DBConnection, nullptr, &layout));
        QCOMPARE(layout.outcome, SchemaUpgradeReport::Outcome::UpToDate);
        QCOMPARE(queryRows(QStringLiteral("select usercode, name from userinfo")), QStringList{"5|Ann"});
        // A new row after the restore must get an id different from Ann's, so two distinct ids
        // show the key counter was restored past the old rows.
        execSql(QStringLiteral("insert into userinfo (usercode, name) values (7, 'New')"));
        QCOMPARE(queryRows(QStringLiteral("select count(distinct id) from userinfo")), QStringList{"2"});
    }

    // The same refusals as for a file database, plus a case where the archive is sound but another
    // connection stays open.
    void serverRestoreRefusesABadBackup_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backup file") << "none" << int(Result::NoBackup) << "There is no backup file";
        QTest::newRow("garbage") << "garbage" << int(Result::Refused) << "is not a readable database";
        QTest::newRow("truncated") << "truncated" << int(Result::Refused) << "is damaged";
        QTest::newRow("another database") << "foreign" << int(Result::Refused) << "is not a database of this program (missing tables: userinfo";
        QTest::newRow("newer layout") << "newer" << int(Result::Refused) << "layout 99; this program knows layout 1";
        // Failed rather than Refused: the archive passes its checks but dm stays open after the
        // release callback.
        QTest::newRow("other computers connected") << "connected" << int(Result::Failed) << "other connection(s) work on the database";
    }
    void serverRestoreRefusesABadBackup()
    {
        POSTGRESQL_ONLY();
        QFETCH(QString, prepare);
        QFETCH(int, result);
        QFETCH(QString, message);
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        // Four inserts of 500 rows each give user ids 1 to 2000 in the archive.
        for (int n = 1; n <= 2000; n += 500)
            execSql(QStringLiteral("insert into Checkinout (Userid, CheckTime) select g, '2026-01-05 08:00:00' from generate_series(%1, %2) g")
                        .arg(n).arg(n + 499));
        QVERIFY(G_BackupDatabase(*m_engine).done());
        if (prepare == QLatin1String("none")) {
            QVERIFY(QFile::remove(backupFile()));
        } else if (prepare == QLatin1String("garbage")) {
            QVERIFY(writeAll(backupFile(), QByteArray(20000, 'x')));
        } else if (prepare == QLatin1String("truncated")) {
            // Keeps only the first two thirds of the archive.
            QVERIFY(QFile::resize(backupFile(), QFileInfo(backupFile()).size() * 2 / 3));
        } else if (prepare == QLatin1String("foreign")) {
            // Replaces the backup with a valid archive of a database holding only an unrelated
            // table.
            QVERIFY(archiveOf({QStringLiteral("create table other (x integer)")}, backupFile()));
        } else if (prepare == QLatin1String("newer")) {
            // The layout version is raised just for this copy and then set back, so only the
            // archive is of layout 99.
            execSql(QStringLiteral("update punchbook_layout set version = 99"));
            QVERIFY(G_BackupDatabaseTo(*m_engine, backupFile()).done());
            execSql(QStringLiteral("update punchbook_layout set version = 1"));
        }
        execSql(QStringLiteral("insert into userinfo (usercode, name) values (7, 'Kept')"));
        bool released = false;
        const BackupOutcome restore = G_RestoreDatabase(*m_engine, backupFile(), {}, [&] {
            released = true;
            // Only the connected case leaves dm open when the callback runs.
            if (prepare != QLatin1String("connected"))
                dm.close();
        });
        QCOMPARE(int(restore.result), result);
        QVERIFY2(restore.error.contains(message), qPrintable(restore.error));
        // The callback runs only in the connected case; each refusal comes before it.
        QCOMPARE(released, prepare == QLatin1String("connected"));
        if (!dm.isOpen())
            QVERIFY(dm.connectTo(G_DBConnection));
        // Only Kept, added after the backup, and all 2000 punches remain, so nothing was restored.
        QCOMPARE(queryRows(QStringLiteral("select name from userinfo")), QStringList{"Kept"});
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{"2000"});
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
