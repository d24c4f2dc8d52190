/*
 * Tests Holidays adding, listing and removing rows in the Holiday table. This includes a row
 * written directly with no name and an unreadable date.
 */
#include "databench.h"
#include "holidays.h"
#include "sqlhelpers.h"

#include <QTest>

class TestHolidays : public QObject
{
    Q_OBJECT

private slots:
    void addedListedRemoved()
    {
        DataBench bench;
        Holidays holidays(bench.db());
        QVERIFY(holidays.add(QStringLiteral("Late"), QDate(2026, 5, 4), 2, false));
        QVERIFY(holidays.add(QStringLiteral("Early"), QDate(2001, 1, 1), 1, true));
        execSql(QStringLiteral("insert into Holiday (BDate,Days) values ('not a date',1)"));
        // The first added holiday is stored with a midnight time and perYear as 0.
        QCOMPARE(queryRows(QStringLiteral("select Name,BDate,Days,PerYear from Holiday order by Holidayid")).first(),
                 QStringLiteral("Late|2026-05-04 00:00:00|2|0"));
        QList<HolidayRow> rows;
        QVERIFY(holidays.list(&rows));
        // The row with the unreadable date is still listed, not dropped.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).name, QStringLiteral("Early")); // by first day
        QVERIFY(rows.at(0).perYear);
        QCOMPARE(rows.at(1).start, QDate(2026, 5, 4));
        QVERIFY(rows.at(2).name.isNull()); // no name, and a date that cannot be read
        QVERIFY(!rows.at(2).start.isValid());
        // Removing the 2026 holiday by its listed id leaves the other two rows.
        QVERIFY(holidays.remove(rows.at(1).id));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Holiday")), QStringList{"2"});
    }
};

QTEST_GUILESS_MAIN(TestHolidays)
#include "tst_holidays.moc"
