/*
 * Checks class-rule lookup by id and holiday lookup within one loaded year. Each data row builds
 * its own TestHome and TDM, connects, inserts rows with execSql, then loads a RuleBook or
 * HolidayCalendar from dm.con1() and compares the answers.
 */
#include "dm.h"
#include "holidaycalendar.h"
#include "rulebook.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTest>

namespace {

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Rows give whether 'Main' is the default, the id to look up and the expected name, which is
    // empty when ruleFor returns null. Unknown ids, 0 among them, fall back to the default of the
    // loaded kind.
    void ruleForAnEmployee_data()
    {
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("rule");
        QTest::newRow("own rule") << true << 2 << "Late";
        QTest::newRow("unknown rule takes the default") << true << 9 << "Main";
        QTest::newRow("rule 0 takes the default") << true << 0 << "Main";
        QTest::newRow("no default, no rule") << false << 9 << "";
    }
    void ruleForAnEmployee()
    {
        QFETCH(bool, withDefault);
        QFETCH(int, classId);
        QFETCH(QString, rule);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Main',%1)").arg(withDefault ? 1 : 0));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Late',0)"));
        // Kind 1's only row is its default, so every id asked of kind 1 answers 'Shift'.
        execSql(QStringLiteral("insert into Scheduled1 (ClassName,DefaultRules) values ('Shift',1)"));
        RuleBook book;
        QVERIFY(book.load(dm.con1(), 0));
        const QSqlRecord *found = book.ruleFor(classId);
        QCOMPARE(found ? found->value(QStringLiteral("ClassName")).toString() : QString(), rule);
        // Reloading replaces the kind-0 rules, so even id 2 now gives 'Shift'. The result is used
        // without a null check because kind 1 has a default.
        QVERIFY(book.load(dm.con1(), 1)); // the other kind
        QCOMPARE(book.ruleFor(classId)->value(QStringLiteral("ClassName")).toString(), QStringLiteral("Shift"));
    }

    void holidays_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("holiday"); // "-" for none
        QTest::newRow("first day of a three-day span") << "2026-03-30" << "Spring";
        QTest::newRow("31st of the month") << "2026-03-31" << "Spring";
        QTest::newRow("into the next month") << "2026-04-01" << "Spring";
        QTest::newRow("day after the span") << "2026-04-02" << "-";
        QTest::newRow("yearly, moved to this year") << "2026-01-01" << "New Year";
        QTest::newRow("yearly, not in the stored year") << "2019-01-01" << "-";
        QTest::newRow("yearly, last December is not this year's") << "2025-12-25" << "-";
        QTest::newRow("yearly, this December") << "2026-12-25" << "Christmas";
        QTest::newRow("overlap: earlier stored first day wins") << "2026-06-02" << "Old";
        QTest::newRow("yearly 29 February in a common year") << "2026-02-28" << "Leap";
    }
    void holidays()
    {
        QFETCH(QString, day);
        QFETCH(QString, holiday);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        // 'Spring' is a one-off three-day span that crosses a month end; rows with PerYear 1
        // repeat yearly from a date stored in another year.
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Spring','2026-03-30 00:00:00',3,0)"));
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('New Year','2019-01-01 00:00:00',1,1)"));
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Christmas','2010-12-25 00:00:00',1,1)"));
        // Stored earlier, so listed first, even though the later one lands in this year too.
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('New','2026-06-01 00:00:00',3,0)"));
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Old','2001-06-02 00:00:00',1,1)"));
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Leap','2024-02-29 00:00:00',1,1)"));
        HolidayCalendar calendar;
        // Yearly holidays are placed in the year given here only, so days in their stored year or
        // in the previous year find nothing.
        QVERIFY(calendar.load(dm.con1(), 2026));
        const QString found = calendar.holidayOn(QDate::fromString(day, Qt::ISODate));
        // holidayOn gives a null string on a day with no holiday.
        QCOMPARE(found.isNull() ? QStringLiteral("-") : found, holiday);
    }

    void leapDayStaysInLeapYears()
    {
        // Yearly dates move to the target year, keeping the leap day in leap years and taking the
        // 28th otherwise; without the yearly flag the stored date comes back unchanged.
        QCOMPARE(HolidayCalendar::startIn(QDate(2024, 2, 29), true, 2028), QDate(2028, 2, 29));
        QCOMPARE(HolidayCalendar::startIn(QDate(2024, 2, 29), true, 2027), QDate(2027, 2, 28));
        QCOMPARE(HolidayCalendar::startIn(QDate(2024, 2, 29), false, 2027), QDate(2024, 2, 29));
    }
};

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
