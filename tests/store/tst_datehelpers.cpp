/*
 * Tests DateTimeValue's day-count scale and its text forms, and the conversions between values and
 * text for each numbered format kind. init selects the first of two date formats and applies it
 * before each test, and otherDateFormat switches to the second to show the separator and day-month
 * order follow the selected format. Parsing is checked to refuse impossible dates, hours out of
 * range and wrong separators.
 */
#include "datehelpers.h"
#include "language.h"
#include "settings.h"
#include "testhome.h"

#include <QTest>

class TestDateHelpers : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;

    // Local date-time built from its parts, with the time of day defaulting to midnight.
    static DateTimeValue at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
    {
        return DateTimeValue::fromDateTime(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
    }

private slots:
    void initTestCase()
    {
        G_LoadLanguage();
    }

    void init()
    {
        // Resetting the list and the index before each test keeps a test that switches format from
        // affecting the next one.
        G_DateFormatList = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/mm/yyyy")};
        G_DateFormatIndex = 0;
        G_ApplyDateFormat();
    }

    void scaleMatchesTheDayCount()
    {
        // The whole part counts days and the fraction is the time of day: .5 is noon, and a time
        // with no date lies on day zero.
        QCOMPARE(at(2000, 1, 2).days(), 36527.0);
        QCOMPARE(DateTimeValue::fromDays(36527.5).toDbText(), QStringLiteral("2000-01-02 12:00:00"));
        QCOMPARE(DateTimeValue::fromTime(QTime(8, 30)).toDbText(), QStringLiteral("1899-12-30 08:30:00"));
        QCOMPARE(DateTimeValue::fromDbText(QStringLiteral("2026-03-01 23:59:59"))->toDateTime(),
                 QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
        // A whole number of seconds survives the trip through days.
        const DateTimeValue t = at(2000, 1, 2).addSecs(86399);
        // 86399 s is one second short of a day; turning it into days and back must land on the
        // same whole second, not one below.
        QCOMPARE(DateTimeValue::fromDays(t.days()).toDbText(), QStringLiteral("2000-01-02 23:59:59"));
    }

    void dateToText_data()
    {
        // kind selects the format; 0 stands for any value outside 1 to 7 and falls back to the
        // full date and time.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // Monday 2026-03-02 14:05:09
        QTest::newRow("1 date") << 1 << "2026-03-02";
        QTest::newRow("2 time") << 2 << "14:05:09";
        QTest::newRow("3 hours and minutes") << 3 << "14:05";
        QTest::newRow("4 date and weekday") << 4 << "2026-03-02 Mon";
        QTest::newRow("5 twelve hours") << 5 << "02:05 PM";
        QTest::newRow("6 compact") << 6 << "20260302";
        QTest::newRow("7 fixed") << 7 << "2026-03-02 14:05:09";
        QTest::newRow("other") << 0 << "2026-03-02 14:05:09";
    }
    void dateToText()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QCOMPARE(G_DateToText(kind, at(2026, 3, 2, 14, 5, 9)), expected);
        // A default DateTimeValue gives empty text for every kind.
        QCOMPARE(G_DateToText(kind, DateTimeValue()), QString());
    }

    void otherDateFormat()
    {
        G_DateFormatIndex = 1; // an old-style "mm" means the month in a date format
        G_ApplyDateFormat();
        // The separator is taken from the selected format.
        QCOMPARE(G_DateSeparator, QLatin1Char('/'));
        // Day comes before month under the second format.
        QCOMPARE(G_DateToText(1, at(2026, 3, 2)), QStringLiteral("02/03/2026"));
        // Kind 0 parses date and time in the selected format; the result is checked in its
        // canonical text.
        QCOMPARE(G_TextToDate(QStringLiteral("02/03/2026 07:08:09"), 0)->toDbText(), QStringLiteral("2026-03-02 07:08:09"));
    }

    void textToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected"); // canonical text, or empty when it must not parse
        QTest::newRow("1 date") << "2026-03-02" << 1 << "2026-03-02 00:00:00";
        // Parsing is strict: a day that the month does not have is refused.
        QTest::newRow("1 bad date") << "2026-02-30" << 1 << "";
        QTest::newRow("2 time") << "07:08:09" << 2 << "1899-12-30 07:08:09";
        // Kind 2 accepts a one-digit hour and no seconds, filling in zero seconds.
        QTest::newRow("2 short time") << "7:08" << 2 << "1899-12-30 07:08:00";
        QTest::newRow("2 not a time") << "25:00:00" << 2 << "";
        QTest::newRow("7 fixed") << "2000-01-01 00:00:00" << 7 << "2000-01-01 00:00:00";
        // Kind 7 requires dashes exactly.
        QTest::newRow("7 wrong separators") << "2000/01/01 00:00:00" << 7 << "";
        QTest::newRow("other date and time") << "2026-03-02 23:59:59" << 0 << "2026-03-02 23:59:59";
        QTest::newRow("other garbage") << "yesterday" << 0 << "";
    }
    void textToDate()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const auto parsed = G_TextToDate(text, kind);
        // The result is an optional whose presence must match whether a value is expected.
        QCOMPARE(parsed.has_value(), !expected.isEmpty());
        if (parsed)
            QCOMPARE(parsed->toDbText(), expected);
    }
};

QTEST_GUILESS_MAIN(TestDateHelpers)
#include "tst_datehelpers.moc"
