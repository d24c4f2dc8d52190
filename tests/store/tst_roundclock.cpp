/*
 * Tests G_RoundClock, which cuts worked hours down to whole clock units, and G_RoundTo2, which
 * rounds to two decimals with halves going to the even hundredth.
 */
#include "roundclock.h"

#include <QTest>

class TestRoundClock : public QObject
{
    Q_OBJECT

private slots:
    void roundClock_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("expected");
        // 2.99 hours is 179.4 minutes, 5 whole units of 30 minutes, so 2.5; likewise 1.6 hours is
        // 96 minutes, 6 quarter hours, so 1.5.
        QTest::newRow("half-hour units") << 0 << 2.99 << 30.0 << 2.5;
        QTest::newRow("mode 1 gives nothing") << 1 << 2.99 << 30.0 << 0.0;
        // With unit 0 the mode is not looked at and the value is only rounded to two decimals, so
        // 2.999 becomes 3.0.
        QTest::newRow("unit 0 only rounds") << 0 << 2.999 << 0.0 << 3.0;
        QTest::newRow("unit 0 ignores mode") << 1 << 1.6 << 0.0 << 1.6;
        QTest::newRow("quarter hours cut down") << 0 << 1.6 << 15.0 << 1.5;
        QTest::newRow("exact unit stays") << 0 << 1.75 << 15.0 << 1.75;
        QTest::newRow("zero hours") << 0 << 0.0 << 15.0 << 0.0;
        QTest::newRow("twenty-minute units") << 0 << 1.0 << 20.0 << 1.0;
        // NaN gives 0 instead of passing through.
        QTest::newRow("not a number") << 0 << qQNaN() << 15.0 << 0.0;
    }
    void roundClock()
    {
        QFETCH(int, mode);
        QFETCH(double, hours);
        QFETCH(double, unit);
        QFETCH(double, expected);
        QCOMPARE(G_RoundClock(mode, hours, unit), expected);
    }

    void halvesGoToTheEvenHundredth_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.125 down") << 0.125 << 0.12;
        QTest::newRow("0.375 up") << 0.375 << 0.38;
        QTest::newRow("2.675 as stored") << 2.675 << 2.68; // the division lands exactly on 267.5, and 268 is even
        QTest::newRow("plain") << 7.333 << 7.33;
        // -100.5 hundredths goes to the even -100, so the result is -1.0.
        QTest::newRow("negative") << -1.005 << -1.0;
    }
    void halvesGoToTheEvenHundredth()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(G_RoundTo2(value), expected);
    }
};

QTEST_GUILESS_MAIN(TestRoundClock)
#include "tst_roundclock.moc"
