/*
 * Tests the schema upgrade by opening a database at layout zero, either through the data module's
 * connectTo or straight through G_UpgradeSchema with an SQLite or PostgreSQL schema engine. Each
 * test then compares the returned SchemaUpgradeReport (outcome, found and reached version, steps,
 * safety copy, text) with what really ended up on disk. FileConnection gives a second, independent
 * SQLite connection to the same file, so contents and layout can be read before and after without
 * the data module. digest shows whether the file's bytes changed at all, and safetyCopies shows
 * how many safety copies sit next to it. SQLITE_ONLY and POSTGRESQL_ONLY split the tests by the
 * engine under test.
 */
#include "databasecreator.h"
#include "dm.h"
#include "fixtures.h"
#include "schemascript.h"
#include "schemasteps.h"
#include "schemaupgrade.h"
#include "settings.h"
#include "sqlerrors.h"
#include "sqliteschemaengine.h"
#include "postgresbackupengine.h"
#include "postgresschemaengine.h"
#include "sqlhelpers.h"
#include "testengine.h"
#include "testhome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

namespace {

using Outcome = SchemaUpgradeReport::Outcome;

// A connection of its own to one database file, for looking at it from outside the data module.
class FileConnection
{
public:
    // A new UUID as the connection name keeps several FileConnections on one file, and the data
    // module's own connection, apart in Qt's registry of named connections. A failed open is not
    // checked; later queries then fail and rows returns an empty list.
    explicit FileConnection(const QString &path)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // Qt removes a named connection cleanly only when no QSqlDatabase or QSqlQuery built on it is
    // still alive, so objects made from db() must be destroyed before this FileConnection.
    ~FileConnection() { QSqlDatabase::removeDatabase(m_name); }
    // The false argument returns the existing connection without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Each result row becomes one string of its fields joined by '|'; a row (5, 1) gives "5|1".
    // Because the result of exec is ignored, a failing statement simply gives no rows.
    QStringList rows(const QString &sql) const
    {
        QStringList list;
        QSqlQuery q(db());
        q.exec(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            list << fields.join(QLatin1Char('|'));
        }
        return list;
    }
    // Every row of every table, by table.
    QStringList content() const
    {
        QStringList all;
        // Each entry reads "table:row;row;…", with rows ordered by their first column so storage
        // order does not matter; the sort below removes any dependence on the order in which
        // tables are listed.
        for (const QString &table : db().tables())
            all << table + QLatin1Char(':') + rows(QStringLiteral("select * from %1 order by 1").arg(table)).join(QLatin1Char(';'));
        all.sort();
        return all;
    }
    // Tables and indexes as the engine keeps them, and the layout number.
    QStringList layout() const
    {
        // Objects named sqlite_% are left out because they appear with use (for example
        // autoincrement bookkeeping) rather than from the layout; user_version is appended last,
        // so two files compare equal only if their DDL text and layout number both match.
        return rows(QStringLiteral("select type, name, sql from sqlite_master where name not like 'sqlite_%' order by name"))
            + rows(QStringLiteral("PRAGMA user_version"));
    }
    // Reports only success or failure; the error text is dropped.
    bool exec(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql);
    }

private:
    QString m_name;
};

// A SHA-256 of the whole file proves it unchanged byte for byte. A file that cannot be opened
// gives an empty array, so two missing files would compare equal.
QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The names are sorted, so a first copy "VOX_Lite.db.before-1" comes before a later
// "VOX_Lite.db.before-1.2".
QStringList safetyCopies(const TestHome &home)
{
    return QDir(home.path()).entryList({QStringLiteral("VOX_Lite.db.before-*")}, QDir::Files, QDir::Name);
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // Upgrades through connectTo, the path the program itself takes, and expects one step per
    // version from 0 up to G_SchemaVersion().
    void layoutZeroUpgradesKeepingEveryRow()
    {
        SQLITE_ONLY();
        TestHome home;
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        const QStringList before = FileConnection(home.databasePath()).content();
        TDM dm;
        SchemaUpgradeReport report;
        QVERIFY(dm.connectTo(G_DBConnection, nullptr, &report));
        QCOMPARE(report.outcome, Outcome::Upgraded);
        QCOMPARE(report.foundVersion, 0);
        QCOMPARE(report.reachedVersion, G_SchemaVersion());
        QCOMPARE(report.steps.size(), G_SchemaVersion());
        QCOMPARE(report.safetyCopy, home.databasePath() + QStringLiteral(".before-1"));
        QVERIFY(report.text().contains(report.safetyCopy));
        // Closes the data module's connection before the file is opened separately below.
        dm.close();

        const FileConnection upgraded(home.databasePath());
        QCOMPARE(upgraded.content(), before);
        // Two rows in the fixture share this check time, so the upgraded key has to allow both.
        QCOMPARE(upgraded.rows(QStringLiteral("select count(*) from Checkinout where CheckTime = '2026-03-02 08:00:00'")), QStringList{"2"});
        // The record the old key held back now goes in; the very same record still does not.
        QSqlQuery q(upgraded.db());
        QVERIFY2(q.exec(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag) "
                                       "values (5,'2026-03-02 08:00:00',1,1,0,0,0)")),
                 qPrintable(q.lastError().text()));
        QVERIFY(!q.exec(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag) "
                                       "values (5,'2026-03-02 17:30:00',129,1,0,2,1)")));
        // Checking for a duplicate-key error, not just a failed exec, keeps an unrelated failure
        // such as a missing column from passing.
        QVERIFY(isDuplicateKeyError(q.lastError()));

        // The copy is the database as it was, private to its owner.
        const FileConnection copy(report.safetyCopy);
        QCOMPARE(copy.content(), before);
        QCOMPARE(copy.rows(QStringLiteral("PRAGMA user_version")), QStringList{"0"});
        // Both the group-read and other-read bits must be clear; masking them out and comparing
        // with an empty Permissions checks that in one step.
        QCOMPARE(QFile::permissions(report.safetyCopy) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void upgradedLayoutMatchesANewDatabase()
    {
        SQLITE_ONLY();
        // If the last step stopped short of the program's version, an upgrade could never reach
        // the layout a new database gets.
        QCOMPARE(G_SchemaSteps().last().version, G_SchemaVersion());
        TestHome home;
        QVERIFY(home.createDatabase());
        // The layout of a newly created database is captured as the target, and that file is then
        // deleted so the layout-zero fixture can take its path.
        const QStringList fresh = FileConnection(home.databasePath()).layout();
        QVERIFY(QFile::remove(home.databasePath()));
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        {
            TDM dm;
            // The inner block destroys the TDM, closing its connection, before the file is read
            // below.
            QVERIFY(dm.connectTo(G_DBConnection));
        }
        QCOMPARE(FileConnection(home.databasePath()).layout(), fresh);
    }

    void stepRunAgainChangesNothing()
    {
        SQLITE_ONLY();
        TestHome home;
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        const FileConnection file(home.databasePath());
        SqliteSchemaEngine engine(file.db());
        QCOMPARE(G_UpgradeSchema(engine, G_SchemaSteps(), G_SchemaVersion()).outcome, Outcome::Upgraded);
        const QStringList layout = file.layout();
        const QStringList content = file.content();
        // Resetting user_version to 0 makes every step run again over an already upgraded layout,
        // so each step has to be written so that a second run changes nothing.
        QVERIFY(file.exec(QStringLiteral("PRAGMA user_version = 0")));
        const SchemaUpgradeReport again = G_UpgradeSchema(engine, G_SchemaSteps(), G_SchemaVersion());
        QCOMPARE(again.outcome, Outcome::Upgraded);
        QCOMPARE(file.layout(), layout);
        QCOMPARE(file.content(), content);
        // An earlier copy is never overwritten.
        QCOMPARE(again.safetyCopy, home.databasePath() + QStringLiteral(".before-1.2"));
        // At the full version no step runs and no copy is made, which leaves exactly two copies.
        QCOMPARE(G_UpgradeSchema(engine, G_SchemaSteps(), G_SchemaVersion()).outcome, Outcome::UpToDate);
        QCOMPARE(safetyCopies(home).size(), 2);
    }

    void failedStepLeavesTheFileAsItWas_data()
    {
        // failAt is the position in the first step's SQLite statements where a failing insert is
        // placed; 0 puts it before all of them, 2 after the first two.
        QTest::addColumn<int>("failAt");
        QTest::newRow("before its first statement") << 0;
        QTest::newRow("after the old key is gone") << 1;
        QTest::newRow("after the new key is made") << 2;
    }
    void failedStepLeavesTheFileAsItWas()
    {
        SQLITE_ONLY();
        QFETCH(int, failAt);
        TestHome home;
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        const QByteArray original = digest(home.databasePath());
        const QStringList content = FileConnection(home.databasePath()).content();
        SchemaStep broken = G_SchemaSteps().first();
        // QList::insert shifts the later statements back, so the first step needs at least failAt
        // statements for the index to be valid.
        broken.sqlite.insert(failAt, QStringLiteral("insert into NoSuchTable values (1)"));
        SchemaUpgradeReport report;
        {
            const FileConnection file(home.databasePath());
            SqliteSchemaEngine engine(file.db());
            // Runs only the broken step, with target version 1, so nothing else can mask the
            // failure.
            report = G_UpgradeSchema(engine, {broken}, 1);
        }
        QCOMPARE(report.outcome, Outcome::Failed);
        QCOMPARE(report.reachedVersion, 0);
        QVERIFY2(report.error.contains(QStringLiteral("NoSuchTable")), qPrintable(report.error));
        QVERIFY(report.text().contains(report.safetyCopy));
        // Unchanged bytes and no leftover rollback journal show that the failed step was rolled
        // back completely.
        QCOMPARE(digest(home.databasePath()), original);
        QVERIFY(!QFile::exists(home.databasePath() + QStringLiteral("-journal")));
        // The safety copy is kept even when the upgrade fails, and it holds the original rows.
        QVERIFY(QFile::exists(report.safetyCopy));
        QCOMPARE(FileConnection(report.safetyCopy).content(), content);
    }

    void layoutsLeftAlone_data()
    {
        // prepare is SQL run on the layout-zero file before it is opened; message is text the
        // refusal must contain.
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer than the program") << QStringLiteral("PRAGMA user_version = %1").arg(G_SchemaVersion() + 1)
                                                << int(Outcome::Newer) << QStringLiteral("newer than this program knows");
        QTest::newRow("no version and a table missing") << "drop table LoginAdmin" << int(Outcome::Foreign) << "missing tables: LoginAdmin";
    }
    void layoutsLeftAlone()
    {
        SQLITE_ONLY();
        QFETCH(QString, prepare);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        TestHome home;
        QVERIFY(home.installDatabase(QStringLiteral(LAYOUT_ZERO_DATABASE)));
        QVERIFY(FileConnection(home.databasePath()).exec(prepare));
        const QByteArray before = digest(home.databasePath());
        TDM dm;
        QString error;
        SchemaUpgradeReport report;
        // A refused layout leaves the module closed, the error equal to the report text, the file
        // untouched and no safety copy made.
        QVERIFY(!dm.connectTo(G_DBConnection, &error, &report));
        QVERIFY(!dm.isOpen());
        QCOMPARE(int(report.outcome), outcome);
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(error, report.text());
        QCOMPARE(digest(home.databasePath()), before);
        QCOMPARE(safetyCopies(home), QStringList());
    }

    void emptyFileIsNoDatabaseOfOurs()
    {
        SQLITE_ONLY();
        TestHome home;
        // A zero-byte file must be reported as NotDatabase rather than be filled with a new
        // layout, so its size stays 0.
        home.writeFile(QStringLiteral("VOX_Lite.db"), QByteArray());
        TDM dm;
        SchemaUpgradeReport report;
        QVERIFY(!dm.connectTo(G_DBConnection, nullptr, &report));
        QCOMPARE(report.outcome, Outcome::NotDatabase);
        QVERIFY2(report.text().contains(QStringLiteral("is empty")), qPrintable(report.text()));
        QCOMPARE(QFileInfo(home.databasePath()).size(), 0);
    }

    // Both engines' creation scripts make the same layout version, and every step past the
    // layout an engine starts at has that engine's statements.
    void everyEngineReachesTheProgramLayout()
    {
        for (const DatabaseEngine engine : {DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL}) {
            const SchemaScript script = SchemaScript::forEngine(engine);
            QCOMPARE(script.version, G_SchemaVersion());
            QVERIFY(!script.statements.isEmpty());
            for (const SchemaStep &step : G_SchemaSteps()) {
                // Steps at or below the layout an engine's creation script starts from are not
                // checked for that engine.
                if (step.version > G_FirstLayoutOf(engine))
                    QVERIFY2(!step.statementsFor(engine).isEmpty(), qPrintable(QString::number(step.version)));
            }
        }
    }

    // On a server the layout lives in its own table; a later step runs in one transaction
    // after a pg_dump copy, and a failed one changes nothing.
    void serverSteps_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("outcome");
        // reached is the layout number the server's version table should hold after the step.
        QTest::addColumn<int>("reached");
        QTest::newRow("step applied") << QStringList{"alter table Holiday add column Note citext"} << int(Outcome::Upgraded) << 2;
        QTest::newRow("step refused half-way") << QStringList{"alter table Holiday add column Note citext", "insert into NoSuchTable values (1)"}
                                               << int(Outcome::Failed) << 1;
    }
    // Creates and connects a new database, which is already up to date, adds a Holiday row, then
    // runs one extra step past the program's version through PostgresSchemaEngine on the module's
    // connection.
    void serverSteps()
    {
        POSTGRESQL_ONLY();
        QFETCH(QStringList, statements);
        QFETCH(int, outcome);
        QFETCH(int, reached);
        TestHome home;
        TDM dm;
        SchemaUpgradeReport report;
        QVERIFY(home.createDatabase());
        QVERIFY(dm.connectTo(G_DBConnection, nullptr, &report));
        QCOMPARE(report.outcome, Outcome::UpToDate);
        execSql(QStringLiteral("insert into Holiday (Name) values ('New Year')"));
        SchemaStep step;
        step.version = G_SchemaVersion() + 1;
        step.summary = QStringLiteral("holidays get a note");
        step.postgresql = statements;
        PostgresSchemaEngine engine(dm.con1());
        report = G_UpgradeSchema(engine, {step}, step.version);
        QCOMPARE(int(report.outcome), outcome);
        QCOMPARE(engine.storedVersion(nullptr), std::optional<int>(reached));
        // The Note column exists only when the step succeeded; in the failed case, its absence
        // shows that the alter was undone together with the failing insert.
        QCOMPARE(dm.con1().record(QStringLiteral("holiday")).contains(QStringLiteral("Note")), outcome == int(Outcome::Upgraded));
        // The existing row survives whether the step succeeded or failed.
        QCOMPARE(queryRows(QStringLiteral("select Name from Holiday")), QStringList{"New Year"});
        // The copy taken before the step is a sound archive of the layout before it.
        QVERIFY(report.safetyCopy.startsWith(home.path() + QStringLiteral("DBbackup/")));
        // The pg_dump file is checked with the connection's parsed settings and must report the
        // program's layout, which is the layout before the added step.
        const BackupCheck copy = PostgresBackupEngine(ConnectionString::parse(G_DBConnection)).checkCopy(report.safetyCopy);
        QVERIFY2(copy.sound(), qPrintable(copy.detail));
        QCOMPARE(copy.layout, G_SchemaVersion());
        QCOMPARE(QFile::permissions(report.safetyCopy) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void serverLayoutNewerThanTheProgramIsLeftAlone()
    {
        POSTGRESQL_ONLY();
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        // Puts the server's stored layout one past what the program knows, so the next connectTo
        // must refuse with Newer.
        execSql(QStringLiteral("update punchbook_layout set version = %1").arg(G_SchemaVersion() + 1));
        SchemaUpgradeReport report;
        QString error;
        QVERIFY(!dm.connectTo(G_DBConnection, &error, &report));
        QCOMPARE(report.outcome, Outcome::Newer);
        QVERIFY2(error.contains(QStringLiteral("newer than this program knows")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
