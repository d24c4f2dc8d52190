/*
 * Tests TDM's connect against files and settings, the connection-string parser, and the database
 * that creation builds. Files that are no database and bad settings must give a failed, closed
 * connection with a reason, leaving the file as it was. A created database must have every table
 * with its columns in order and exactly one operator whose password is stored hashed. Case-blind
 * text matching, date-times compared as text and unique keys must work alike on each engine; each
 * test makes its own TestHome and TDM.
 */
#include "connectionstring.h"
#include "databasecreator.h"
#include "dm.h"
#include "passwordhash.h"
#include "settings.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TestDM : public QObject
{
    Q_OBJECT

private:
    // First column of the first row as an int, or -1 when no row comes back, which includes a
    // failed statement.
    static int count(const QString &sql)
    {
        QSqlQuery q(DM->con1());
        q.exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Lower-cases both the table name and each field name so the comparison does not depend on how
    // an engine folds names.
    static QStringList columns(const QString &table)
    {
        QStringList names;
        const QSqlRecord record = DM->con1().record(table.toLower());
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        return names;
    }

private slots:
    // A file that is no database is a failed connection that says why, and is left as it is.
    void fileThatIsNoDatabase_data()
    {
        // bytes is written as the database file, and said is a phrase the error must contain.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << QByteArray() << "is empty";
        QTest::newRow("text") << QByteArray("name,card\nAnn,12\n") << "is not an SQLite database";
        // 4096 bytes of one repeated value.
        QTest::newRow("another program's file") << QByteArray(4096, '\x7F') << "is not an SQLite database";
    }
    void fileThatIsNoDatabase()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        TestHome home;
        home.writeFile(QStringLiteral("VOX_Lite.db"), bytes);
        TDM dm;
        QString error;
        SchemaUpgradeReport report;
        // Failure is reported both through the error string and through the report.
        QVERIFY(!dm.connectTo(G_DBConnection, &error, &report));
        QVERIFY(!dm.isOpen());
        QVERIFY2(error.contains(home.databasePath()) && error.contains(said), qPrintable(error));
        QCOMPARE(report.text(), error); // what the window shows under "Database connect error"
        // The file keeps its exact bytes: a failed connect neither overwrites nor initialises it.
        QCOMPARE(home.readFile(QStringLiteral("VOX_Lite.db")), bytes);
    }

    void schemaHasEveryTableAndColumn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        // Expected field names, lower-cased and in table order, separated by single spaces.
        QTest::newRow("userinfo") << "userinfo" << "id usercode name pwd deptid cardnum opendoor classid sex finger pay groupid atttype hpwd keep other";
        QTest::newRow("Dept") << "Dept" << "deptid deptname";
        QTest::newRow("FingerClient") << "FingerClient" << "id clientnumber clientname linkmode ipaddress port";
        QTest::newRow("equser") << "equser" << "eqnum usercode userfinger";
        QTest::newRow("userfinger") << "userfinger" << "id usercode fid fdata";
        QTest::newRow("Checkinout") << "Checkinout" << "id userid checktime checktype sensorid backcode workcode opendoorflag reason";
        QTest::newRow("UserLeave") << "UserLeave" << "id userid begintime endtime leaveclassid reason leavetime";
        QTest::newRow("Holiday") << "Holiday" << "holidayid name bdate days peryear";
        QTest::newRow("Scheduled0") << "Scheduled0"
                                    << "id classname weekday overtimebl overtimehourse overtimetype weekendovertime holiday "
                                       "vacation sick regularpayrate overtimepayrate roundclockbl roundclock defaultrules";
        QTest::newRow("Scheduled1") << "Scheduled1"
                                    << "id classname weekday onduty offduty blrtr rtr blinovertime inovertime bloutovertime "
                                       "outovertime blweekovertime defaultrules";
        QTest::newRow("LoginAdmin") << "LoginAdmin" << "username pwd";
    }
    void schemaHasEveryTableAndColumn()
    {
        QFETCH(QString, table);
        QFETCH(QString, expected);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        // Splitting on single spaces makes both the order and the number of columns count.
        QCOMPARE(columns(table), expected.split(QLatin1Char(' ')));
    }

    void newDatabaseHoldsOneHashedOperator()
    {
        TestHome home;
        // Creates the database with one named operator and password.
        QVERIFY(home.createDatabase(QStringLiteral("Admin"), QStringLiteral("pa55wd")));
        QString error;
        // A second create on the same connection must fail, with either of two wordings.
        QVERIFY(!createDatabaseOn(G_DBConnection, QStringLiteral("x"), QStringLiteral("y"), &error));
        QVERIFY2(error.contains(QStringLiteral("already exists")) || error.contains(QStringLiteral("already holds tables")), qPrintable(error));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("select Username, PWD from LoginAdmin")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Admin"));
        // The stored value differs from the password, verifies against it and fails for the same
        // letters in another case.
        QVERIFY(q.value(1).toString() != QStringLiteral("pa55wd"));
        QVERIFY(verifyPassword(QStringLiteral("pa55wd"), q.value(1).toString()));
        QVERIFY(!verifyPassword(QStringLiteral("PA55WD"), q.value(1).toString()));
        // Exactly one operator row exists.
        QVERIFY(!q.next());
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QByteArray>("file");
        // %1 becomes the home path; a non-empty file column is written as the database file first.
        QTest::newRow("unknown provider") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1VOX_Lite.db" << QByteArray("x");
        QTest::newRow("missing file") << "Provider=SQLite;Data Source=%1missing.db" << QByteArray();
        QTest::newRow("not a database") << "Provider=SQLite;Data Source=%1VOX_Lite.db" << QByteArray(4096, 'z');
        // A password kept in the stored setting is refused.
        QTest::newRow("server password in the setting") << "Provider=PostgreSQL;Database=att;User=office;Password=x" << QByteArray();
        QTest::newRow("server without database or service") << "Provider=PostgreSQL;Host=localhost" << QByteArray();
        // A database field containing a space is refused.
        QTest::newRow("server field that is no name") << "Provider=PostgreSQL;Database=att x" << QByteArray();
    }
    void connectFailures()
    {
        QFETCH(QString, connection);
        QFETCH(QByteArray, file);
        TestHome home;
        if (!file.isEmpty())
            home.writeFile(QStringLiteral("VOX_Lite.db"), file);
        TDM dm;
        QString error;
        QVERIFY(!dm.connectTo(connection.arg(home.path()), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!dm.isOpen());
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("problem");
        // driver is the Qt driver chosen, described the text shown for the connection, and problem
        // a piece of the parse error, or empty when there is none.
        QTest::newRow("file") << "Provider=SQLite;Data Source=/srv/VOX_Lite.db" << "QSQLITE" << "/srv/VOX_Lite.db" << "";
        // Keys match regardless of case, and spaces around values are trimmed.
        QTest::newRow("server") << "provider=postgresql; host = db.local ;Port=5433;Database=att;User=office" << "QPSQL"
                                << "att on db.local" << "";
        QTest::newRow("service") << "Provider=PostgreSQL;Service=punchbook" << "QPSQL" << "service punchbook" << "";
        // Pwd counts as a password as well.
        QTest::newRow("password") << "Provider=PostgreSQL;Database=att;Pwd=secret" << "QPSQL" << "att" << "must not carry a password";
        QTest::newRow("bad port") << "Provider=PostgreSQL;Database=att;Port=fifty" << "QPSQL" << "att" << "no port number";
        QTest::newRow("unknown") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb" << "" << "x.mdb" << "Unknown database provider";
    }
    void connectionStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, driver);
        QFETCH(QString, described);
        QFETCH(QString, problem);
        const ConnectionString parsed = ConnectionString::parse(text);
        QCOMPARE(parsed.driverName(), driver);
        QCOMPARE(parsed.describe(), described);
        QVERIFY2(problem.isEmpty() ? parsed.problem().isEmpty() : parsed.problem().contains(problem), qPrintable(parsed.problem()));
        // The description must not include the password text.
        QVERIFY(!parsed.describe().contains(QStringLiteral("secret")));
    }

    // Text compares without regard to case, date-times as text, on every engine.
    void textAndTimesCompareAlike()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann Lee'),(2,'BOB'),(3,'cyd')")));
        QVERIFY(q.exec(QStringLiteral("insert into Checkinout (Userid,CheckTime) values (1,'2026-01-05 08:00:00'),(1,'2026-01-05 17:30:00'),"
                                      "(2,'2026-01-06 07:59:59')")));
        // name = :a finds BOB for 'bob' and LIKE finds Ann Lee for '%LEE%', both ignoring case,
        // while cyd matches neither; ordered by name that gives 1 then 2.
        QVERIFY(q.prepare(QStringLiteral("select usercode from userinfo where name = :a or name like :b order by name")));
        q.bindValue(QStringLiteral(":a"), QStringLiteral("bob"));
        q.bindValue(QStringLiteral(":b"), QStringLiteral("%LEE%"));
        QVERIFY(q.exec());
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        QCOMPARE(found, (QStringList{"1", "2"}));
        // The bound text is compared with the stored times: >= keeps the punch equal to the bound
        // and the later one, and leaves out the 08:00 punch.
        QVERIFY(q.prepare(QStringLiteral("select CheckTime, Userid from Checkinout where CheckTime >= :from order by CheckTime")));
        q.bindValue(QStringLiteral(":from"), QStringLiteral("2026-01-05 17:30:00"));
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2026-01-05 17:30:00"));
        // Userid comes back as the integer 1.
        QCOMPARE(q.value(1).toLongLong(), qint64(1));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2026-01-06 07:59:59"));
        QVERIFY(!q.next());
    }

    void uniqueKeysRefuseDuplicates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Each row's second insert repeats the first one's key and must be refused.
        QTest::newRow("employee number") << "insert into userinfo (usercode) values (5)" << "insert into userinfo (usercode) values (5)";
        QTest::newRow("punch") << "insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-01-05 08:00:00',1)"
                               << "insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-01-05 08:00:00',1)";
        // ClientName is unique regardless of case, so GATE collides with Gate even though
        // ClientNumber differs.
        QTest::newRow("terminal name ignores case") << "insert into FingerClient (ClientNumber,ClientName) values (1,'Gate')"
                                                    << "insert into FingerClient (ClientNumber,ClientName) values (2,'GATE')";
        QTest::newRow("template") << "insert into userfinger (usercode,fid) values (5,1)" << "insert into userfinger (usercode,fid) values (5,1)";
    }
    void uniqueKeysRefuseDuplicates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(first));
        QVERIFY(!q.exec(second));
    }
};

QTEST_GUILESS_MAIN(TestDM)
#include "tst_dm.moc"
