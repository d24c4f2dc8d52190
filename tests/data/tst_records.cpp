/*
 * Tests the punch and leave records: manual punches, the PunchWriter batches used by downloads,
 * deleting and clearing records, the grid selects, and the readings for the calculation. Rows are
 * written directly with punchAt and execSql, then read back with queryRows. The refusal cases use
 * refuseStatements and compare database snapshots. The writer tests run inside a Transaction,
 * which commits after the writer is finished or dropped. This shows the connection stays usable
 * either way.
 */
#include "databench.h"
#include "periodpunches.h"
#include "punchesandleave.h"
#include "punchwriter.h"
#include "refusals.h"
#include "sqlhelpers.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Noon on 2026-03-02, the base time for the manual punches and for punchAtMinute.
const DateTimeValue Noon = DateTimeValue::fromDate(QDate(2026, 3, 2)).addSecs(12 * 3600);

// Writes a punch straight into Checkinout, with the time as text and BackCode, WorkCode and
// OpenDoorFlag set to 0.
void punchAt(qint64 user, const QString &time, int sensor = 1, int checkType = 0)
{
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid,CheckType,BackCode,WorkCode,OpenDoorFlag) values (%1,'%2',%3,%4,0,0,0)")
                .arg(user)
                .arg(time)
                .arg(sensor)
                .arg(checkType));
}

// A punch of `user` a number of minutes after noon, as a terminal sends it.
PunchRow punchAtMinute(qint64 user, int minute)
{
    PunchRow punch;
    punch.userId = user;
    // For example, minute 30 gives 2026-03-02 12:30:00.
    punch.checkTime = Noon.addSecs(60 * minute);
    return punch;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void manualPunches()
    {
        DataBench bench;
        // Sensor -1 with check type 1 matches the manual punch added below for employee 2.
        punchAt(2, Noon.toDbText(), -1, 1); // the same manual record: already there
        int alreadyThere = -1;
        QList<int> progress;
        // The callback receives the running count of employees done; the second argument is
        // ignored.
        const DbResult result = PunchesAndLeave(bench.db()).addManualPunches({1, 2, 3}, {Noon, 1, QStringLiteral("forgot card")}, &alreadyThere,
                                                                            [&progress](int done, int) { progress << done; });
        QVERIFY(result);
        // Employee 2's punch is counted once as already there, and is not written again.
        QCOMPARE(alreadyThere, 1);
        QCOMPARE(progress, (QList<int>{1, 2, 3}));
        // Employee 2 keeps the existing row with an empty reason, not the new "forgot card" text.
        QCOMPARE(queryRows(QStringLiteral("select Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag,Reason from Checkinout order by Userid")),
                 (QStringList{"1|2026-03-02 12:00:00|1|-1|0|0|0|forgot card", "2|2026-03-02 12:00:00|1|-1|0|0|0|",
                              "3|2026-03-02 12:00:00|1|-1|0|0|0|forgot card"}));
    }

    // A download's punches in batches, some of them stored before or sent twice: every
    // punch ends up stored once and each is counted once, as new or as already there.
    void writerCountsEveryPunchOnce_data()
    {
        QTest::addColumn<QList<int>>("storedBefore"); // minutes past midnight
        QTest::addColumn<QList<int>>("sentTwice");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("alreadyThere");
        QTest::newRow("all new") << QList<int>{} << QList<int>{} << 60 << 0;
        // Minutes 30 to 35 fall in the second batch of 25 (minutes 25 to 49), so the earlier rows
        // are met only after one batch has been written.
        QTest::newRow("some there, in a later batch") << QList<int>{30, 31, 32, 33, 34, 35} << QList<int>{} << 54 << 6;
        QTest::newRow("the first one there") << QList<int>{0} << QList<int>{} << 59 << 1;
        // All 60 minutes are stored beforehand, so nothing is new.
        QTest::newRow("all there") << [] { QList<int> all; for (int m = 0; m < 60; ++m) all << m; return all; }() << QList<int>{} << 0 << 60;
        // Minute 10 is sent again as the 61st punch, in the third batch, and is counted once as
        // already there.
        QTest::newRow("one sent again in a later batch") << QList<int>{} << QList<int>{10} << 60 << 1;
    }
    void writerCountsEveryPunchOnce()
    {
        QFETCH(QList<int>, storedBefore);
        QFETCH(QList<int>, sentTwice);
        QFETCH(int, stored);
        QFETCH(int, alreadyThere);
        DataBench bench;
        for (const int minute : storedBefore)
            punchAt(7, punchAtMinute(7, minute).checkTime.toDbText(), 3);
        QList<PunchRow> punches;
        for (int minute = 0; minute < 60; ++minute)
            punches << punchAtMinute(7, minute);
        for (const int minute : sentTwice)
            punches << punchAtMinute(7, minute);
        DownloadTally tally;
        Transaction transaction(bench.db());
        QVERIFY(transaction.begun());
        {
            PunchWriter writer(bench.db(), QString());
            // Batches of 25 punches: 60 punches make batches of 25, 25 and 10, and 61 make 25, 25
            // and 11.
            for (int first = 0; first < punches.size(); first += 25)
                QVERIFY(writer.write(punches.mid(first, 25), 3, tally));
            // finish runs inside the block, before the writer is destroyed and before the commit.
            QVERIFY(writer.finish(tally));
        }
        QVERIFY(transaction.commit());
        QCOMPARE(tally.stored, stored);
        QCOMPARE(tally.alreadyThere, alreadyThere);
        QCOMPARE(tally.refused, 0);
        // Whatever the mix, exactly one row per minute ends up stored.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")).value(0).toInt(), 60);
    }

    // A writer the caller drops without finishing (it stopped on a failure) leaves the
    // connection ready for the next statement and never a part of what it was given.
    void writerDroppedUnfinished()
    {
        DataBench bench;
        Transaction transaction(bench.db());
        QVERIFY(transaction.begun());
        {
            // The writer gets three batches and is destroyed at the end of the block without
            // finish.
            PunchWriter writer(bench.db(), QString());
            DownloadTally tally;
            for (int batch = 0; batch < 3; ++batch) {
                QList<PunchRow> punches;
                for (int k = 0; k < 25; ++k)
                    punches << punchAtMinute(8, batch * 25 + k);
                QVERIFY(writer.write(punches, 3, tally));
            }
        }
        // This statement checks that the connection still takes new work after the writer was
        // dropped.
        punchAt(9, Noon.toDbText());
        QVERIFY(transaction.commit());
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout where Userid = 9")).value(0).toInt(), 1);
        const int kept = queryRows(QStringLiteral("select count(*) from Checkinout where Userid = 8")).value(0).toInt();
        // Either all 75 punches of employee 8 were kept or none; any other count would be a
        // partial write.
        QVERIFY2(kept == 0 || kept == 75, qPrintable(QString::number(kept)));
    }

    // Multi-row operations keep every row or none.
    void refusedChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("when");
        // Only employee 3's row is refused, after 1 and 2 may already be written.
        QTest::newRow("manual punch for the last employee") << "punch" << "Checkinout" << "insert" << "new.Userid = 3";
        QTest::newRow("leave for the last employee") << "leave" << "UserLeave" << "insert" << "new.Userid = 3";
        QTest::newRow("removing chosen punches") << "removePunches" << "Checkinout" << "delete" << "old.Userid = 2";
        QTest::newRow("removing chosen leave") << "removeLeave" << "UserLeave" << "delete" << "old.Userid = 2";
        // An empty condition refuses every leave delete. The punches, cleared first, must then
        // come back.
        QTest::newRow("clearing: the leave after the punches") << "clear" << "UserLeave" << "delete" << "";
    }
    void refusedChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, table);
        QFETCH(QString, statement);
        QFETCH(QString, when);
        DataBench bench;
        punchAt(1, QStringLiteral("2000-01-01 08:00:00"));
        punchAt(2, QStringLiteral("2000-01-01 09:00:00"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2000-01-01 08:00:00','2000-01-01 18:00:00')"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (2,'2000-01-01 08:00:00','2000-01-01 18:00:00')"));
        refuseStatements(table, statement, when);
        const QStringList before = databaseSnapshot();
        PunchesAndLeave records(bench.db());
        DbResult result;
        if (operation == QLatin1String("punch"))
            result = records.addManualPunches({1, 2, 3}, {Noon, 0, QString()});
        else if (operation == QLatin1String("leave"))
            result = records.addLeave({1, 2, 3}, {Noon, Noon.addDays(1), 1, QString(), 8});
        else if (operation == QLatin1String("removePunches"))
            result = records.removePunches({1, 2});
        else if (operation == QLatin1String("removeLeave"))
            result = records.removeLeave({1, 2});
        else
            result = records.clearExpired(QDate(2026, 1, 1), true, true);
        QCOMPARE(result.message(), RefusalText);
        QCOMPARE(databaseSnapshot(), before);
    }

    // Punches before the start of the day go; leave that ended by then goes.
    void clearExpired_data()
    {
        QTest::addColumn<bool>("punches");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QStringList>("left");
        // Cut-off 2015-06-01: the punch at 23:59 on 31 May goes, the one at 08:00 on 1 June stays.
        // Leave ending 31 May goes, leave ending 2 June stays.
        QTest::newRow("both") << true << true << QStringList{"P 2015-06-01 08:00:00", "L 2015-06-02 18:00:00"};
        QTest::newRow("punches only") << true << false << QStringList{"P 2015-06-01 08:00:00", "L 2015-05-31 18:00:00", "L 2015-06-02 18:00:00"};
        QTest::newRow("leave only") << false << true << QStringList{"P 2015-05-31 23:59:00", "P 2015-06-01 08:00:00", "L 2015-06-02 18:00:00"};
    }
    void clearExpired()
    {
        QFETCH(bool, punches);
        QFETCH(bool, leave);
        QFETCH(QStringList, left);
        DataBench bench;
        punchAt(1, QStringLiteral("2015-06-01 08:00:00"));
        punchAt(1, QStringLiteral("2015-05-31 23:59:00"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2015-05-20 08:00:00','2015-05-31 18:00:00')"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2015-05-20 08:00:00','2015-06-02 18:00:00')"));
        QVERIFY(PunchesAndLeave(bench.db()).clearExpired(QDate(2015, 6, 1), punches, leave));
        // Punches, marked P, come first, then leave, marked L, each in time order.
        QCOMPARE(queryRows(QStringLiteral("select 'P ' || CheckTime from Checkinout order by CheckTime")) +
                     queryRows(QStringLiteral("select 'L ' || EndTime from UserLeave order by EndTime")),
                 left);
    }

    void manyChosenPunchesRemoved()
    {
        DataBench bench;
        QList<qint64> ids;
        {
            QSqlQuery q(bench.db());
            q.prepare(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,?,1)"));
            for (int i = 0; i < 1200; ++i) {
                q.addBindValue(Noon.addSecs(i).toDbText());
                QVERIFY(q.exec());
                // Each insert's row id is kept, so the punches can be chosen by id.
                ids << q.lastInsertId().toLongLong();
            }
        }
        // Every id but the first is removed in a single call of 1199 ids.
        QVERIFY(PunchesAndLeave(bench.db()).removePunches(ids.mid(1)));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{"1"});
    }

    void lists_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("name"); // "-" for no name filter
        QTest::addColumn<qint64>("dept");
        QTest::addColumn<QStringList>("listed");
        // Employee 1's punch on 1 March is before the day and is left out. Usercode 99 has no
        // userinfo row but is still listed.
        QTest::newRow("punches from the day on, unknown numbers too") << false << "-" << qint64(0) << QStringList{"1", "2", "99"};
        QTest::newRow("punches of a department") << false << "-" << qint64(1) << QStringList{"1"};
        // "bo" matches Bob regardless of case, and department 1 is then ignored.
        QTest::newRow("a name fragment wins over the department") << false << "bo" << qint64(1) << QStringList{"2"};
        // An empty but set name still filters by name, which drops the punch of 99, who has no
        // name.
        QTest::newRow("an empty fragment leaves out unknown numbers") << false << "" << qint64(0) << QStringList{"1", "2"};
        // Ann's leave ended on 1 March and is left out. Bob's, ending exactly at midnight on 2
        // March, is kept.
        QTest::newRow("leave ending on or after the day") << true << "-" << qint64(0) << QStringList{"2"};
    }
    void lists()
    {
        QFETCH(bool, leave);
        QFETCH(QString, name);
        QFETCH(qint64, dept);
        QFETCH(QStringList, listed);
        DataBench bench;
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (1,'Ann',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (2,'Bob',0)"));
        punchAt(1, QStringLiteral("2026-03-02 08:00:00"));
        punchAt(2, QStringLiteral("2026-03-02 09:00:00"));
        punchAt(99, QStringLiteral("2026-03-03 09:00:00"));
        punchAt(1, QStringLiteral("2026-03-01 09:00:00"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2026-02-20 08:00:00','2026-03-01 18:00:00')"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (2,'2026-03-01 08:00:00','2026-03-02 00:00:00')"));
        RecordFilter filter;
        filter.since = QDate(2026, 3, 2);
        if (name != QLatin1String("-"))
            filter.name = name;
        filter.deptId = dept;
        PunchesAndLeave records(bench.db());
        GridRows rows = leave ? records.selectLeave(filter) : records.selectPunches(filter);
        QVERIFY(rows.result);
        QStringList codes;
        while (rows.query.next())
            codes << rows.query.value(QStringLiteral("usercode")).toString();
        QCOMPARE(codes, listed);
    }

    void periodPunchesAndLeaveForTheCalculation()
    {
        DataBench bench;
        punchAt(1, QStringLiteral("2026-03-02 17:00:00"));
        punchAt(1, QStringLiteral("2026-03-02 08:00:00"), -1);
        punchAt(1, QStringLiteral("2026-03-03 00:00:00")); // the first second after the period
        punchAt(2, QStringLiteral("2026-03-02 09:00:00"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (2,'2026-03-02 08:00:00','2026-03-02 18:00:00',2,8)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'garbled','2026-03-02 18:00:00')"));
        // The period runs from 2 March up to 3 March; the punch at 3 March 00:00 is outside it.
        PeriodPunches period(bench.db(), QDate(2026, 3, 2), QDate(2026, 3, 3));
        QStringList read;
        for (const qint64 user : {1, 2}) {
            QVERIFY(period.read(user, [&](qint64 secs, int sensor, const QString &) {
                // Taking seconds modulo a day, then dividing by an hour, gives the hour: 17:00
                // gives 17.
                read << QStringLiteral("%1@%2/%3").arg(user).arg(secs % 86400 / 3600).arg(sensor);
            }));
        }
        // Within each employee, punches come in time order, so 08:00 precedes 17:00 although it
        // was inserted second.
        QCOMPARE(read, (QStringList{"1@8/-1", "1@17/1", "2@9/1"}));
        QList<LeaveRow> leave;
        QVERIFY(PunchesAndLeave(bench.db()).leaveForCalculation(&leave));
        QCOMPARE(leave.size(), 1); // the garbled one is left out
        QCOMPARE(leave.first().userId, qint64(2));
        QCOMPARE(leave.first().leaveClass, 2);
        QCOMPARE(leave.first().hours, 8.0);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
