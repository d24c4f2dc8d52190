/*
 * Runs the attendance calculation against a fresh test database and compares chosen columns of its
 * result tables with expected rows. CalcBench connects the database, seeds one employee with pay
 * 10 and fills AttendanceInputs. Each test then inserts one rule row (hourly through hourlyRule,
 * shift through shiftRule), punches and leaves, and calls run over a date range. project flattens
 * rows of MemUClass (pairs or shift days), MemTemp (one row per day) or MemUser (employee totals)
 * into "a|b|c" strings, so a data row states a whole expected table as one list.
 */
#include "attendancerun.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// "08:00" or "08:00 -1 forgot" (time, sensor, reason) on a day: punches of employee 1.
void punch(const QString &day, const QString &entry)
{
    const QStringList parts = entry.split(QLatin1Char(' '));
    // A five-character time such as "08:00" gets ":00"; a time with seconds such as "08:44:59" is
    // used as given.
    const QString time = parts.at(0).size() == 5 ? parts.at(0) + QStringLiteral(":00") : parts.at(0);
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid,Reason) values (1,?,?,?)"));
    q.addBindValue(day + QLatin1Char(' ') + time);
    // The sensor defaults to 1 when the entry has only a time; the manual-punch case passes -1,
    // which the calculation reports as Manual.
    q.addBindValue(parts.value(1, QStringLiteral("1")).toInt());
    // Everything after the sensor is the reason, with its spaces kept; an entry without a reason
    // binds an empty string.
    q.addBindValue(parts.mid(2).join(QLatin1Char(' ')));
    // QVERIFY returns from this helper only, so a failed insert marks the test failed while the
    // caller goes on.
    QVERIFY(q.exec());
}

// The chosen fields of every row, joined with '|'.
QStringList project(const MemTable &table, const QStringList &fields)
{
    QStringList rows;
    // Rows come out in the table's own order, so each expected list must follow the order in which
    // the calculation writes its rows.
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList values;
        for (const QString &field : fields)
            values << table.text(r, field);
        // Empty fields keep their slot: "13:00||0" is an in-time with no out-time.
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Everything the calculation reads is given here; no setting or list of the program is set.
struct CalcBench
{
    // salaryType picks the calculation: 0 in the tests with hourly rules (Scheduled0), 1 in those
    // with shift rules (Scheduled1).
    CalcBench(int salaryType)
    {
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        // Dates in the result tables are compared as yyyy-MM-dd text, the one format given here.
        G_DateFormatList = {QStringLiteral("yyyy-MM-dd")};
        G_DateFormatIndex = 0;
        inputs.db = dm.con1();
        inputs.salaryType = salaryType;
        inputs.weekStart = 0;
        // Index 0 is Sunday: 2026-03-01, a Sunday, shows "Sun" in Weekday, and everyWeekStart
        // looks up the first-day name by weekStart in this list.
        inputs.dayNames = QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        inputs.departments.set(QStringLiteral("Morla"), QStringLiteral("0"));
        inputs.companyName = QStringLiteral("Morla");
        // A fixed today keeps the results independent of the day the tests run.
        inputs.today = [] { return QDate(2026, 3, 9); };
        // The one employee, usercode 1 as punch inserts, in class 1 with pay 10; the pay cases
        // multiply their hours by this 10.
        execSql(QStringLiteral("insert into userinfo (usercode,name,classid,pay) values (1,'Ann',1,10)"));
    }
    ReportTables run(const QString &from, const QString &to)
    {
        ReportTables tables;
        AttendanceRun calculation(inputs);
        QList<ReportEmployee> employees;
        // The employee list is read first. A failure there or in the calculation is only logged,
        // and the tables are returned as they stand, so the test fails on its row comparison.
        DbResult result = AttendanceRun::employees(dm.con1(), 0, QString(), &employees);
        if (result)
            result = calculation.run(employees, QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate), tables);
        if (!result)
            qWarning() << result.message();
        return tables;
    }
    // Members are constructed in declaration order, so home, dm and inputs all exist before the
    // constructor body connects the database.
    TestHome home;
    TDM dm;
    AttendanceInputs inputs;
};

// Placeholders: %1 WeekDay, %2 OverTimeBl, %3 OverTimeHourse, %4 OverTimeType, %5 RoundClock. The
// pay rates are fixed at 1 for regular and 1.5 for overtime, so 8 regular hours and 1 overtime
// hour at pay 10 give 8×10 + 1×10×1.5 = 95.
const QString hourlyRule = QStringLiteral(
    "insert into Scheduled0 (ID,ClassName,WeekDay,OverTimeBl,OverTimeHourse,OverTimeType,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
    "values (1,'Std',%1,%2,%3,%4,1,1.5,%5,1)");

// Workday 09:00 to 18:00, stored as times on a fixed base date, with early and late overtime past
// 15 minutes each. %1 is the rest time RTR in minutes, which is subtracted from the hours: 9 hours
// at a rest of 60 give 8 work hours, and at a rest of 50 give 9 − 0.83 = 8.17.
const QString shiftRule = QStringLiteral(
    "insert into Scheduled1 (ID,ClassName,WeekDay,OnDuty,OffDuty,BLRTR,RTR,BlInOvertime,InOvertime,BlOutOverTime,OutOverTime,BlWeekOverTime,DefaultRules) "
    "values (1,'Day',65,'1899-12-30 09:00:00','1899-12-30 18:00:00',1,%1,1,15,1,15,1,1)");

} // namespace

class TestCalculation : public QObject
{
    Q_OBJECT

private slots:
    // Monday 2026-03-02; weeks start on Sunday.
    void hourlyDays_data()
    {
        QTest::addColumn<QString>("rule");       // mask, overtime on, threshold, per week, round minutes
        QTest::addColumn<QStringList>("punches"); // "yyyy-MM-dd HH:mm[:ss] [sensor reason]"
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");
        const QStringList pairFields = {"UDate", "InTime", "OutTime", "Hours", "WorkHours", "OverHours", "BreakHours"};
        // With units of 5 minutes, the 08:03 punch lies within 5 minutes of 08:00 and is dropped,
        // so 08:00 pairs with 12:00 for 4 hours.
        QTest::newRow("repeated punch ignored") << "0,0,8,0,5" << QStringList{"2026-03-02 08:00", "2026-03-02 08:03", "2026-03-02 12:00"}
                                                << "2026-03-02" << "2026-03-02" << pairFields
                                                << QStringList{"2026-03-02|08:00|12:00|4|4|0|0"};
        // The 12:00 to 13:00 gap is BreakHours 1 on the second pair; 4 + 4.5 = 8.5 hours against a
        // daily threshold of 8 leaves 4 work hours and 0.5 overtime there.
        QTest::newRow("break and daily overtime") << "0,0,8,0,0"
                                                  << QStringList{"2026-03-02 08:00", "2026-03-02 12:00", "2026-03-02 13:00", "2026-03-02 17:30"}
                                                  << "2026-03-02" << "2026-03-02" << pairFields
                                                  << QStringList{"2026-03-02|08:00|12:00|4|4|0|0", "2026-03-02|13:00|17:30|4.5|4|0.5|1"};
        // 08:00 to 15:50 is 7 h 50 min, so Hours is 7.83, while WorkHours counts whole quarter
        // hours only: 7 h 45 min = 7.75.
        QTest::newRow("quarter-hour units cut down") << "0,0,8,0,15" << QStringList{"2026-03-02 08:00", "2026-03-02 15:50"} << "2026-03-02"
                                                     << "2026-03-02" << pairFields << QStringList{"2026-03-02|08:00|15:50|7.83|7.75|0|0"};
        // With quarter-hour units the one-hour break still reads 1, and 8 worked hours stay under
        // the threshold of 9.
        QTest::newRow("an hour's break keeps its whole unit")
            << "0,0,9,0,15" << QStringList{"2026-03-02 08:00", "2026-03-02 12:00", "2026-03-02 13:00", "2026-03-02 17:00"} << "2026-03-02"
            << "2026-03-02" << pairFields << QStringList{"2026-03-02|08:00|12:00|4|4|0|0", "2026-03-02|13:00|17:00|4|4|0|1"};
        QStringList week;
        for (int d = 2; d <= 7; ++d)
            week << QStringLiteral("2026-03-0%1 08:00").arg(d) << QStringLiteral("2026-03-0%1 17:00").arg(d);
        // Nine-hour days Monday to Saturday against 40 a week: Monday to Thursday make 36,
        // Friday's first 4 hours reach 40 and its other 5 are overtime, and all 9 of Saturday's
        // hours are overtime.
        QTest::newRow("weekly threshold") << "0,0,40,1,0" << week << "2026-03-02" << "2026-03-07" << QStringList{"UDate", "WorkHours", "OverHours"}
                                          << QStringList{"2026-03-02|9|0", "2026-03-03|9|0", "2026-03-04|9|0", "2026-03-05|9|0",
                                                         "2026-03-06|4|5", "2026-03-07|0|9"};
        // The 13:00 punch finds no partner, giving a row with an empty OutTime and 0 hours.
        QTest::newRow("open in-punch after a pair")
            << "0,0,8,0,0" << QStringList{"2026-03-02 08:00", "2026-03-02 12:00", "2026-03-02 13:00"} << "2026-03-02" << "2026-03-02"
            << QStringList{"InTime", "OutTime", "Hours"} << QStringList{"08:00|12:00|4", "13:00||0"};
        // A day with no punches still gets a row, carrying the week number and the day name from
        // dayNames.
        QTest::newRow("a day without punches") << "0,0,8,0,0" << QStringList() << "2026-03-02" << "2026-03-02"
                                               << QStringList{"UserCode", "WeekINC", "UDate", "WeekDay", "InTime", "OutTime", "Hours"}
                                               << QStringList{"1|1|2026-03-02|Mon|||0"};
        // A pair never spans two dates: 22:00 and 06:00 the next day each stand alone, with no
        // OutTime.
        QTest::newRow("no pairing across midnight") << "0,0,8,0,0" << QStringList{"2026-03-02 22:00", "2026-03-03 06:00"} << "2026-03-02"
                                                    << "2026-03-03" << QStringList{"UDate", "InTime", "OutTime"}
                                                    << QStringList{"2026-03-02|22:00|", "2026-03-03|06:00|"};
        // Sensor -1 marks the in-punch as Manual with its reason; the 12:00 out-punch, sensor 1,
        // leaves both out fields empty.
        QTest::newRow("manual punches") << "0,0,8,0,0" << QStringList{"2026-03-02 08:00 -1 forgot card", "2026-03-02 12:00"} << "2026-03-02"
                                        << "2026-03-02" << QStringList{"InAddType", "InAddDeail", "OutAddType", "OutAddDeail"}
                                        << QStringList{"Manual|forgot card||"};
        // 2026-03-01 is a Sunday and a rest day under this mask; with overtime on, all 4 hours are
        // overtime, paid 4 × 10 × 1.5 = 60.
        QTest::newRow("rest day with overtime") << "1,1,8,0,0" << QStringList{"2026-03-01 10:00", "2026-03-01 14:00"} << "2026-03-01"
                                                << "2026-03-01" << QStringList{"Hours", "WorkHours", "OverHours", "PayAmount"}
                                                << QStringList{"4|0|4|60"};
        // The same rest day with overtime off: the hours are counted, but as neither work nor
        // overtime.
        QTest::newRow("rest day without overtime") << "1,0,8,0,0" << QStringList{"2026-03-01 10:00", "2026-03-01 14:00"} << "2026-03-01"
                                                   << "2026-03-01" << QStringList{"Hours", "WorkHours", "OverHours"} << QStringList{"4|0|0"};
        // 08:00 to 17:00 with no break is 9 hours: 8 regular hours up to the threshold and 1
        // overtime hour.
        QTest::newRow("pay of regular and overtime hours") << "0,0,8,0,0" << QStringList{"2026-03-02 08:00", "2026-03-02 17:00"} << "2026-03-02"
                                                           << "2026-03-02" << QStringList{"WorkHours", "OverHours", "PayAmount"}
                                                           << QStringList{"8|1|95"};
        // Boundaries: one second short of the unit and exactly on it; the unit cuts down.
        QTest::newRow("a second short of the unit is a repeat") << "0,0,8,0,5" << QStringList{"2026-03-02 08:00", "2026-03-02 08:04:59", "2026-03-02 12:00"}
                                                                << "2026-03-02" << "2026-03-02" << pairFields
                                                                << QStringList{"2026-03-02|08:00|12:00|4|4|0|0"};
        // 08:00 to 08:05 is exactly the 5-minute unit, so the punches pair; 5/60 = 0.083 shows as
        // 0.08 hours, while WorkHours is expected to be 0.
        QTest::newRow("exactly a unit later pairs") << "0,0,8,0,5" << QStringList{"2026-03-02 08:00", "2026-03-02 08:05"} << "2026-03-02"
                                                    << "2026-03-02" << pairFields << QStringList{"2026-03-02|08:00|08:05|0.08|0|0|0"};
        // 7 h 53 min is 7.88 hours, yet work stays at 7.75: the 8 minutes past the last quarter
        // hour are dropped, not rounded up.
        QTest::newRow("units cut down, never rounded up") << "0,0,9,0,15" << QStringList{"2026-03-02 08:00", "2026-03-02 15:53"} << "2026-03-02"
                                                          << "2026-03-02" << pairFields << QStringList{"2026-03-02|08:00|15:53|7.88|7.75|0|0"};
        // An hour is 3600 seconds, so a hundredth is 36 seconds: 15:59:24 gives 7.99, just under
        // 8, and no overtime.
        QTest::newRow("a hundredth below the daily threshold") << "0,0,8,0,0" << QStringList{"2026-03-02 08:00", "2026-03-02 15:59:24"}
                                                               << "2026-03-02" << "2026-03-02" << pairFields
                                                               << QStringList{"2026-03-02|08:00|15:59|7.99|7.99|0|0"};
        QTest::newRow("exactly the daily threshold") << "0,0,8,0,0" << QStringList{"2026-03-02 08:00", "2026-03-02 16:00"} << "2026-03-02"
                                                     << "2026-03-02" << pairFields << QStringList{"2026-03-02|08:00|16:00|8|8|0|0"};
        // 36 seconds past 16:00 gives 8.01 hours, of which 0.01 is overtime.
        QTest::newRow("a hundredth beyond the daily threshold") << "0,0,8,0,0" << QStringList{"2026-03-02 08:00", "2026-03-02 16:00:36"}
                                                                << "2026-03-02" << "2026-03-02" << pairFields
                                                                << QStringList{"2026-03-02|08:00|16:00|8.01|8|0.01|0"};
        // Five days of eight hours reach a weekly threshold of 40 exactly; 36 seconds more pass it.
        QStringList fortyHours;
        for (int d = 2; d <= 6; ++d)
            fortyHours << QStringLiteral("2026-03-0%1 08:00").arg(d) << QStringLiteral("2026-03-0%1 16:00").arg(d);
        // Five eight-hour days make exactly 40; reaching the weekly threshold is not passing it.
        QTest::newRow("exactly the weekly threshold") << "0,0,40,1,0" << fortyHours << "2026-03-02" << "2026-03-06"
                                                      << QStringList{"UDate", "WorkHours", "OverHours"}
                                                      << QStringList{"2026-03-02|8|0", "2026-03-03|8|0", "2026-03-04|8|0", "2026-03-05|8|0",
                                                                     "2026-03-06|8|0"};
        // Friday's out-punch moves 36 seconds later, turning the last 0.01 hour into overtime.
        fortyHours.last() = QStringLiteral("2026-03-06 16:00:36");
        QTest::newRow("a hundredth beyond the weekly threshold") << "0,0,40,1,0" << fortyHours << "2026-03-02" << "2026-03-06"
                                                                 << QStringList{"UDate", "WorkHours", "OverHours"}
                                                                 << QStringList{"2026-03-02|8|0", "2026-03-03|8|0", "2026-03-04|8|0",
                                                                                "2026-03-05|8|0", "2026-03-06|8|0.01"};
        QStringList twoWeeks;
        for (const char *d : {"02", "03", "04", "05", "06", "08"})
            twoWeeks << QStringLiteral("2026-03-%1 08:00").arg(QString::fromLatin1(d)) << QStringLiteral("2026-03-%1 17:00").arg(QString::fromLatin1(d));
        // Sunday 2026-03-08 opens a new week under weekStart 0, so its 9 hours count from zero
        // again; Saturday has no punches and yields 0|0.
        QTest::newRow("weekly overtime starts again with the week")
            << "0,0,40,1,0" << twoWeeks << "2026-03-02" << "2026-03-08" << QStringList{"UDate", "WorkHours", "OverHours"}
            << QStringList{"2026-03-02|9|0", "2026-03-03|9|0", "2026-03-04|9|0", "2026-03-05|9|0", "2026-03-06|4|5", "2026-03-07|0|0",
                           "2026-03-08|9|0"};
        // 2026-02-27 is a Friday, so Friday and Saturday make week 1 of the range and Sunday
        // 2026-03-01 begins week 2.
        QTest::newRow("weeks counted from a mid-week start") << "0,0,8,0,0" << QStringList() << "2026-02-27" << "2026-03-02"
                                                             << QStringList{"UDate", "WeekINC"}
                                                             << QStringList{"2026-02-27|1", "2026-02-28|1", "2026-03-01|2", "2026-03-02|2"};
    }
    void hourlyDays()
    {
        QFETCH(QString, rule);
        QFETCH(QStringList, punches);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        CalcBench bench(0);
        const QStringList v = rule.split(QLatin1Char(','));
        // The rule text holds five comma-separated values. A non-zero first value sets WeekDay to
        // 65, the rest-day mask, and the other four go into the rule unchanged.
        execSql(hourlyRule.arg(v[0].toInt() ? QStringLiteral("65") : QStringLiteral("0"), v[1], v[2], v[3], v[4]));
        // Each punch is a yyyy-MM-dd date, a space and the entry for punch, so left(10) is the
        // date and mid(11) the rest.
        for (const QString &p : punches)
            punch(p.left(10), p.mid(11));
        const ReportTables tables = bench.run(from, to);
        QCOMPARE(project(tables.MemUClass, fields), rows);
    }

    // Every first day of the week: the week numbers, the first-day marks and where weekly
    // overtime starts again (9 hours every day, 40 a week, from Sunday 2026-03-01).
    void everyWeekStart_data()
    {
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QString>("weeks");
        QTest::addColumn<QString>("work");
        // Sunday start: days 1 to 7 are week 1 and days 8 to 14 are week 2; each week's 40 hours
        // run out after four 9-hour days and 4 hours of the fifth.
        QTest::newRow("Sunday") << 0 << "11111112222222" << "9 9 9 9 4 0 0 9 9 9 9 4 0 0";
        // Monday start: Sunday 2026-03-01 is week 1 on its own, so its 9 hours never reach 40, and
        // Monday 2026-03-02 begins week 2.
        QTest::newRow("Monday") << 1 << "12222222333333" << "9 9 9 9 9 4 0 0 9 9 9 9 4 0";
        QTest::newRow("Tuesday") << 2 << "11222222233333" << "9 9 9 9 9 9 4 0 0 9 9 9 9 4";
        QTest::newRow("Wednesday") << 3 << "11122222223333" << "9 9 9 9 9 9 9 4 0 0 9 9 9 9";
        QTest::newRow("Thursday") << 4 << "11112222222333" << "9 9 9 9 9 9 9 9 4 0 0 9 9 9";
        // Friday start: week 1 runs Sunday to Thursday (4 × 9 = 36, then 4 on Thursday), and
        // Friday begins week 2 afresh.
        QTest::newRow("Friday") << 5 << "11111222222233" << "9 9 9 9 4 9 9 9 9 4 0 0 9 9";
        QTest::newRow("Saturday") << 6 << "11111122222223" << "9 9 9 9 4 0 9 9 9 9 4 0 0 9";
    }
    void everyWeekStart()
    {
        QFETCH(int, weekStart);
        QFETCH(QString, weeks);
        QFETCH(QString, work);
        CalcBench bench(0);
        bench.inputs.weekStart = weekStart;
        execSql(hourlyRule.arg(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("40"), QStringLiteral("1"), QStringLiteral("0")));
        for (int d = 1; d <= 14; ++d) {
            // Fourteen days, 2026-03-01 to 2026-03-14, with two-digit days so that each date is
            // ISO text.
            const QString day = QStringLiteral("2026-03-%1").arg(d, 2, 10, QLatin1Char('0'));
            punch(day, QStringLiteral("08:00"));
            punch(day, QStringLiteral("17:00"));
        }
        const ReportTables tables = bench.run(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-14"));
        // One character per day, so the joined week numbers line up with days only while they stay
        // below 10.
        QCOMPARE(project(tables.MemUClass, {"WeekINC"}).join(QString()), weeks);
        QCOMPARE(project(tables.MemUClass, {"WorkHours"}).join(QLatin1Char(' ')), work);
        const QString firstDay = bench.inputs.dayNames.value(weekStart);
        QStringList marks;
        // Day 0 of the range is a Sunday, so d % 7 is the day's index in dayNames; the first-day
        // mark appears only where it equals weekStart.
        for (int d = 0; d < 14; ++d)
            marks << (d % 7 == weekStart ? firstDay : QString());
        QCOMPARE(project(tables.MemTemp, {"FirstDay"}), marks);
    }

    // A leave's hours belong to its own first day, in whichever period holds that day.
    void leaveHoursCountOnce_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("days"); // Udate|LeaveClass|LeaveTime of the days inside the leave
        QTest::addColumn<QString>("totals");   // LeaveTime|BusinessTime of the employee
        // The leave runs from 2026-03-05 to 2026-03-10 for 40 hours; a period holding 03-05 shows
        // the 40 there and in the employee's LeaveTime, and later days show only the leave class.
        QTest::newRow("period holding the first day") << "2026-03-01" << "2026-03-08"
                                                      << QStringList{"2026-03-05|1|40", "2026-03-06|1|", "2026-03-07|1|"} << "40|0";
        // A period that begins after the leave's first day shows the class on each covered day but
        // adds no hours.
        QTest::newRow("the rest of the leave") << "2026-03-08" << "2026-03-15"
                                               << QStringList{"2026-03-08|1|", "2026-03-09|1|", "2026-03-10|1|"} << "0|0";
        QTest::newRow("starting inside the leave") << "2026-03-07" << "2026-03-09" << QStringList{"2026-03-07|1|", "2026-03-08|1|"} << "0|0";
    }
    void leaveHoursCountOnce()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, days);
        QFETCH(QString, totals);
        CalcBench bench(1);
        // Shift rule with one hour of rest and salary type 1, as in the other shift tests.
        execSql(shiftRule.arg(60));
        // Some other leave first, so that row ids and employee numbers differ.
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (7,'2026-01-05 09:00:00','2026-01-05 18:00:00',0,8)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (1,'2026-03-05 08:00:00','2026-03-10 18:00:00',1,40)"));
        for (const char *d : {"2026-03-05", "2026-03-06", "2026-03-07", "2026-03-08", "2026-03-09", "2026-03-10"}) {
            punch(QString::fromLatin1(d), QStringLiteral("09:00"));
            punch(QString::fromLatin1(d), QStringLiteral("18:00"));
        }
        const ReportTables tables = bench.run(from, to);
        QStringList inside;
        // Only days that carry a leave class are kept; the other MemTemp rows are not compared.
        for (const QString &row : project(tables.MemTemp, {"Udate", "LeaveClass", "LeaveTime"})) {
            if (!row.section(QLatin1Char('|'), 1, 1).isEmpty())
                inside << row;
        }
        QCOMPARE(inside, days);
        // Class 1 counts as LeaveTime, not BusinessTime; shiftTotalsAndLeave shows class 0 landing
        // in BusinessTime.
        QCOMPARE(project(tables.MemUser, {"LeaveTime", "BusinessTime"}), QStringList{totals});
    }

    void hourlyDayTableAndEmployee()
    {
        CalcBench bench(0);
        // Rest-day mask 65, overtime off, threshold 8; the output marks Sunday 2026-03-01 as a
        // rest day.
        execSql(hourlyRule.arg(QStringLiteral("65"), QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0")));
        // PerYear 0 makes this a one-off holiday on Tuesday 2026-03-03.
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Spring','2026-03-03 00:00:00',1,0)"));
        for (const char *p : {"08:00", "12:00", "13:00", "17:00"})
            punch(QStringLiteral("2026-03-02"), QString::fromLatin1(p));
        const ReportTables tables = bench.run(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-03"));
        // Monday's two pairs give WorkTimes 2 and WorkHours 8; the holiday's name fills both
        // RestDay and HoliDay on Tuesday.
        QCOMPARE(project(tables.MemTemp, {"Udate", "Weekday", "FirstDay", "RestDay", "HoliDay", "WorkTimes", "WorkHours"}),
                 (QStringList{"2026-03-01|Sun|Sun|Sun||0|0", "2026-03-02|Mon||||2|8", "2026-03-03|Tue||Spring|Spring|0|0"}));
        QCOMPARE(project(tables.MemUser, {"UserCode", "Name", "DeptName", "Pay", "ClassName"}), QStringList{"1|Ann|Morla|10|Std"});
    }

    void employeeWithoutRuleRestsEveryDay()
    {
        // With no Scheduled0 row, the 4 punched hours count as neither work nor overtime, pay is 0
        // and ClassName is empty.
        CalcBench bench(0);
        punch(QStringLiteral("2026-03-02"), QStringLiteral("08:00"));
        punch(QStringLiteral("2026-03-02"), QStringLiteral("12:00"));
        const ReportTables tables = bench.run(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-02"));
        QCOMPARE(project(tables.MemUClass, {"Hours", "WorkHours", "OverHours", "PayAmount"}), QStringList{"4|0|0|0"});
        QCOMPARE(project(tables.MemUser, {"ClassName"}), QStringList{""});
        QCOMPARE(project(tables.MemTemp, {"RestDay"}), QStringList{"Sun"});
    }

    void fromAfterToDoesNothing()
    {
        CalcBench bench(0);
        // A range that ends before it begins yields no employee rows at all.
        const ReportTables tables = bench.run(QStringLiteral("2026-03-05"), QStringLiteral("2026-03-02"));
        QCOMPARE(tables.MemUser.rowCount(), 0);
    }

    // Shift 09:00-18:00, early and late overtime beyond 15 minutes, rest time; Sunday and Saturday off.
    void shiftDays_data()
    {
        QTest::addColumn<int>("restMinutes");
        QTest::addColumn<QStringList>("punches"); // times on Monday 2026-03-02 unless a date is given
        QTest::addColumn<QString>("row");          // InTime|OutTime|Hours|WorkHours|OverHours|Late|Early|Absence
        // 08:40 is 20 minutes early and 18:30 is 30 minutes late; both pass 15 minutes, and only
        // the 0.5 hour after work is counted as overtime.
        QTest::newRow("both sides qualify: the later wins") << 60 << QStringList{"08:40", "18:30"} << "08:40|18:30|9.83|8|0.5|0|0|0";
        // 09:10 is 10 minutes late (0.17) and 17:45 is 15 minutes early (0.25); 8 h 35 min less
        // the hour of rest leaves 7.58.
        QTest::newRow("late and early") << 60 << QStringList{"09:10", "17:45"} << "09:10|17:45|8.58|7.58|0|0.17|0.25|0";
        // 10 minutes early and 5 minutes late stay within 15, so 9.25 hours give 8 work hours and
        // no overtime.
        QTest::newRow("not beyond the intervals") << 60 << QStringList{"08:50", "18:05"} << "08:50|18:05|9.25|8|0|0|0|0";
        // The 12:00 and 13:00 punches between the first and last are ignored; the rest time stands
        // in for the break.
        QTest::newRow("only first and last punch") << 60 << QStringList{"09:00", "12:00", "13:00", "18:00"} << "09:00|18:00|9|8|0|0|0|0";
        // A single punch makes the day an absence, with no out-time and no hours.
        QTest::newRow("a single punch") << 60 << QStringList{"09:00"} << "09:00||0|0|0|0|0|1";
        // 1.2 hours less 1.5 hours of rest gives zero work, not negative work; leaving at 10:12 is
        // 7.8 hours early.
        QTest::newRow("rest time longer than the work") << 90 << QStringList{"09:00", "10:12"} << "09:00|10:12|1.2|0|0|0|7.8|0";
        // 30 seconds late shows as 0.01 hours late instead of being forgiven.
        QTest::newRow("no grace period") << 60 << QStringList{"09:00:30", "18:00"} << "09:00|18:00|8.99|7.99|0|0.01|0|0";
        QTest::newRow("weekend work is overtime") << 60 << QStringList{"2026-03-01 10:00", "2026-03-01 14:00"} << "10:00|14:00|4|0|4|0|0|0";
        // Thresholds are compared after rounding to hundredths of an hour (36 seconds).
        QTest::newRow("arriving exactly 15 minutes early") << 60 << QStringList{"08:45", "18:00"} << "08:45|18:00|9.25|8|0|0|0|0";
        // 08:44:59 is 15 min 1 s early, 0.2503 hours, which rounds to 0.25 and so is not beyond
        // the interval; InTime shows the minute only.
        QTest::newRow("a second more rounds to the same") << 60 << QStringList{"08:44:59", "18:00"} << "08:44|18:00|9.25|8|0|0|0|0";
        // 08:44:24 is 15 min 36 s early, exactly 0.26 hours, which is beyond 0.25, so the whole
        // 0.26 becomes overtime.
        QTest::newRow("a hundredth beyond the early interval") << 60 << QStringList{"08:44:24", "18:00"} << "08:44|18:00|9.26|8|0.26|0|0|0";
        // 17 seconds is 0.0047 hours, which rounds to 0.00; 19 seconds is 0.0053, which rounds to
        // 0.01.
        QTest::newRow("17 seconds late rounds to on time") << 60 << QStringList{"09:00:17", "18:00"} << "09:00|18:00|9|8|0|0|0|0";
        QTest::newRow("19 seconds late is late") << 60 << QStringList{"09:00:19", "18:00"} << "09:00|18:00|8.99|7.99|0|0.01|0|0";
        QTest::newRow("staying exactly 15 minutes") << 60 << QStringList{"09:00", "18:15"} << "09:00|18:15|9.25|8|0|0|0|0";
        QTest::newRow("a hundredth beyond the late interval") << 60 << QStringList{"09:00", "18:15:36"} << "09:00|18:15|9.26|8|0.26|0|0|0";
        QTest::newRow("17 seconds early rounds to on time") << 60 << QStringList{"09:00", "17:59:43"} << "09:00|17:59|9|8|0|0|0|0";
        QTest::newRow("19 seconds early is early") << 60 << QStringList{"09:00", "17:59:41"} << "09:00|17:59|8.99|7.99|0|0|0.01|0";
        // One hour of work less one hour of rest is zero work; Early counts the 8 hours from 10:00
        // to 18:00.
        QTest::newRow("work equal to the rest time") << 60 << QStringList{"09:00", "10:00"} << "09:00|10:00|1|0|0|0|8|0";
        QTest::newRow("a hundredth more than the rest time") << 60 << QStringList{"09:00", "10:00:36"} << "09:00|10:00|1.01|0.01|0|0|7.99|0";
        // Work shorter than the rest time gives 0, not −0.01.
        QTest::newRow("a hundredth less than the rest time") << 60 << QStringList{"09:00", "09:59:24"} << "09:00|09:59|0.99|0|0|0|8.01|0";
        // Rest times that are not whole hours.
        QTest::newRow("rest of 30 minutes") << 30 << QStringList{"09:00", "18:00"} << "09:00|18:00|9|8.5|0|0|0|0";
        QTest::newRow("rest of 45 minutes") << 45 << QStringList{"09:00", "18:00"} << "09:00|18:00|9|8.25|0|0|0|0";
        // 9 hours less 50 minutes (0.833) is 8.167, shown as 8.17.
        QTest::newRow("rest of 50 minutes") << 50 << QStringList{"09:00", "18:00"} << "09:00|18:00|9|8.17|0|0|0|0";
    }
    void shiftDays()
    {
        QFETCH(int, restMinutes);
        QFETCH(QStringList, punches);
        QFETCH(QString, row);
        CalcBench bench(1);
        execSql(shiftRule.arg(restMinutes));
        QString day = QStringLiteral("2026-03-02");
        for (const QString &p : punches) {
            // A time with seconds is 8 characters; anything longer carries a date, which also
            // becomes the day for the entries after it.
            if (p.size() > 8)
                day = p.left(10);
            punch(day, p.size() > 8 ? p.mid(11) : p);
        }
        // The range ends the day after the punches, because the shift calculation makes no day row
        // when from equals to (see shiftFromEqualsToComputesNoDay).
        const ReportTables tables = bench.run(day, QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate));
        QCOMPARE(project(tables.MemUClass, {"InTime", "OutTime", "Hours", "WorkHours", "OverHours", "Late", "Early", "Absence"}), QStringList{row});
    }

    void shiftTotalsAndLeave()
    {
        CalcBench bench(1);
        execSql(shiftRule.arg(60));
        // Business leave Monday to Tuesday, 16 hours in all; sick leave on Wednesday, 8 hours.
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (1,'2026-03-02 09:00:00','2026-03-03 18:00:00',0,16)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (1,'2026-03-04 09:00:00','2026-03-04 18:00:00',2,8)"));
        for (const char *d : {"2026-03-02", "2026-03-03", "2026-03-04"}) {
            punch(QString::fromLatin1(d), QStringLiteral("09:10"));
            punch(QString::fromLatin1(d), QStringLiteral("18:00"));
        }
        punch(QStringLiteral("2026-03-05"), QStringLiteral("09:00")); // a single punch: absent
        const ReportTables tables = bench.run(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-08"));
        // Leave hours sit on the leave's first day only, so Tuesday shows class 0 with no hours.
        QCOMPARE(project(tables.MemTemp, {"Udate", "RestDay", "LeaveClass", "LeaveTime"}),
                 (QStringList{"2026-03-01|Sun||", "2026-03-02||0|16", "2026-03-03||0|", "2026-03-04||2|8", "2026-03-05|||",
                              "2026-03-06|||", "2026-03-07|Sun||"}));
        // Duty counts 5 weekdays and Actual 3 paired days; Absence is 2 (Thursday's single punch,
        // Friday's none). Late is 3 × 0.17 = 0.51, and WorkHours is 3 × (8 h 50 min − 1 h) = 3 ×
        // 7.83 = 23.49.
        QCOMPARE(project(tables.MemUser, {"Duty", "Actual", "Absence", "Late", "Early", "OverTime", "BusinessTime", "LeaveTime", "WorkHours"}),
                 QStringList{"5|3|2|0.51|0|0|16|8|23.49"});
    }

    // Week start, day names, departments and today come from the caller, not from the
    // program's settings.
    void inputsComeFromTheCaller()
    {
        CalcBench bench(0);
        // The globals get values that differ from the inputs, so any result that followed them
        // would differ from the expected rows.
        G_WeekStart = 3;
        G_CompanyName = QStringLiteral("Elsewhere");
        bench.inputs.weekStart = 1;
        bench.inputs.dayNames = QStringList{"D0", "D1", "D2", "D3", "D4", "D5", "D6"};
        bench.inputs.departments.set(QStringLiteral("Ops"), QStringLiteral("5"));
        bench.inputs.today = [] { return QDate(2030, 6, 1); };
        execSql(QStringLiteral("update userinfo set deptid = 5"));
        // PerYear 1 repeats the holiday every year, so a 2001 date marks 2030-06-04.
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Fair','2001-06-04 00:00:00',1,1)"));
        const ReportTables tables = bench.run(QStringLiteral("2030-06-02"), QStringLiteral("2030-06-04"));
        QCOMPARE(project(tables.MemTemp, {"Udate", "Weekday", "FirstDay", "HoliDay"}),
                 (QStringList{"2030-06-02|D0||", "2030-06-03|D1|D1|", "2030-06-04|D2||Fair"}));
        QCOMPARE(project(tables.MemUser, {"DeptName"}), QStringList{"Ops"});
        // Put back for the tests that follow.
        G_WeekStart = 0;
    }

    void refusedReadStopsTheRun_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("salaryType");
        QTest::newRow("punches") << "Checkinout" << 0;
        QTest::newRow("rules") << "Scheduled0" << 0;
        QTest::newRow("holidays") << "Holiday" << 0;
        // Leave is read under salary type 1, as in the leave tests.
        QTest::newRow("leave") << "UserLeave" << 1;
    }
    void refusedReadStopsTheRun()
    {
        QFETCH(QString, table);
        QFETCH(int, salaryType);
        CalcBench bench(salaryType);
        QList<ReportEmployee> employees;
        // Employees are read before the table is renamed, so only the calculation meets the
        // missing table.
        QVERIFY(AttendanceRun::employees(bench.dm.con1(), 0, QString(), &employees));
        // Renaming the table makes every read of it fail; the returned message must then name the
        // table.
        execSql(QStringLiteral("alter table %1 rename to gone").arg(table));
        ReportTables tables;
        const DbResult result = AttendanceRun(bench.inputs).run(employees, QDate(2026, 3, 2), QDate(2026, 3, 3), tables);
        QVERIFY(!result);
        QVERIFY2(result.message().contains(table, Qt::CaseInsensitive), qPrintable(result.message()));
    }

    void shiftFromEqualsToComputesNoDay()
    {
        CalcBench bench(1);
        execSql(shiftRule.arg(60));
        const ReportTables tables = bench.run(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-02"));
        // The employee row exists with zero totals, but from equal to to gives no day row.
        QCOMPARE(tables.MemUser.rowCount(), 1);
        QCOMPARE(tables.MemUClass.rowCount(), 0);
        QCOMPARE(project(tables.MemUser, {"Duty", "Actual", "Absence"}), QStringList{"0|0|0"});
    }
};

// A Qt test main that creates no GUI application; the moc include supplies the Q_OBJECT code for a
// class declared in this .cpp.
QTEST_GUILESS_MAIN(TestCalculation)
#include "tst_calculation.moc"
