/*
 * Tests renumbering inside the test process, without the window or the command line.
 * G_CutEmployeeNumber is checked on single numbers. Renumbering::run is driven through the
 * renumber helper, which opens the database with G_RenumberOpener from settings naming a SQLite
 * file and records each status text, progress percent and move that the callbacks report.
 * Databases of both layouts are built with the fixture, and results are compared as numberRows
 * before and after a run, with moved giving the expected rows. The tests cover how repeated
 * numbers are resolved, that every table follows a move, what a failure mid-run leaves behind,
 * databases of the wrong kind, and that attendance totals survive renumbering.
 */
#include "attendancerun.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "idmoverfixture.h"
#include "language.h"
#include "listloaders.h"
#include "numbercutter.h"
#include "renumberdatabase.h"
#include "settings.h"
#include "testhome.h"

#include <QFile>
#include <QRegularExpression>

using namespace IdmoverFixture;
using Edition = IdmoverSettings::Edition;

namespace {

// Holds what one run reported: its result plus, in order of arrival, the status texts, the
// progress percents and one moveText line per changed number.
struct Outcome
{
    RenumberResult result;
    QStringList statuses;
    QStringList moves;
    QList<int> progress;
};

Outcome renumber(const IdmoverSettings &settings, const RenumberParameters &parameters)
{
    TDM dm;
    Outcome outcome;
    RenumberCallbacks callbacks;
    // The callbacks capture outcome by reference, and they are called only inside run, while
    // outcome is alive.
    callbacks.status = [&outcome](const QString &text) { outcome.statuses << text; };
    callbacks.progress = [&outcome](int percent) { outcome.progress << percent; };
    // moveText writes a change as new number, arrow, old number, for example 13 <-- 123, the same
    // form the program prints.
    callbacks.changed = [&outcome](qint64 to, qint64 from) { outcome.moves << Renumbering::moveText(to, from); };
    outcome.result = Renumbering(parameters, callbacks).run(G_RenumberOpener(settings, dm));
    return outcome;
}

IdmoverSettings settingsFor(Edition edition, const QString &databasePath)
{
    IdmoverSettings settings;
    settings.edition = edition;
    // edition picks the layout the run expects. The connection string only names the file, which
    // need not exist or match that layout, as the Open Database tests rely on.
    settings.connection = QStringLiteral("Provider=SQLite;Data Source=") + databasePath;
    return settings;
}

// A database of the layout in the test's program folder, with the employees in every table.
QString databaseWith(const TestHome &home, Edition edition, const QList<qint64> &numbers)
{
    // Layouts other than Standard use the file TestHome creates. Standard gets a new file,
    // standard.db, made with standardLayout. Any failure returns an empty path, which callers
    // check.
    QString path = home.databasePath();
    if (edition == Edition::Standard) {
        path = home.path() + QStringLiteral("standard.db");
        // This DatabaseFile is a temporary, so its connection is gone before the next one opens.
        if (!DatabaseFile(path).exec(standardLayout()))
            return QString();
    } else if (!const_cast<TestHome &>(home).createDatabase()) {
        return QString();
    }
    const DatabaseFile db(path);
    for (const qint64 number : numbers) {
        if (!db.exec(employeeEverywhere(edition, number)))
            return QString();
    }
    return path;
}

// fill must not be empty: only its first character is kept, and QString::at needs a valid index.
RenumberParameters parametersOf(int length, CutRule rule, PadSide pad, const QString &fill, RepeatHandling repeat, int start = 1)
{
    RenumberParameters p;
    p.length = length;
    p.rule = rule;
    p.pad = pad;
    p.fill = fill.at(0);
    p.repeat = repeat;
    p.start = start;
    return p;
}

} // namespace

class TestRenumber : public QObject
{
    Q_OBJECT

private slots:
    void cutsByTheRule_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("length");
        QTest::addColumn<CutRule>("rule");
        QTest::addColumn<int>("start");
        QTest::addColumn<PadSide>("pad");
        // value_or(-1) turns an empty result into -1, which cannot clash with a real cut because
        // every expected cut here is positive.
        QTest::addColumn<qint64>("cut"); // -1: stays as it is
        const auto first = CutRule::First;
        const auto last = CutRule::Last;
        const auto from = CutRule::From;
        const auto front = PadSide::Front;
        const auto behind = PadSide::Behind;
        // With length 2, 12 already has two digits, so the result is empty.
        QTest::newRow("L=2: two digits stay") << qint64(12) << 2 << first << 1 << front << qint64(-1);
        QTest::newRow("first: 123 -> 12") << qint64(123) << 2 << first << 1 << front << qint64(12);
        QTest::newRow("first: 5 filled behind -> 51") << qint64(5) << 2 << first << 1 << behind << qint64(51);
        // Short numbers are filled to the length with the fill 1: 5 becomes 51 behind and 15 in
        // front.
        QTest::newRow("first: 5 filled in front -> 15") << qint64(5) << 2 << first << 1 << front << qint64(15);
        QTest::newRow("last: one digit too many takes the first") << qint64(1234) << 3 << last << 1 << front << qint64(123);
        // Under last, 123456 at length 3 gives 345, the three digits before the final one, while
        // 1234, just one digit too long, gives 123.
        QTest::newRow("last: leaves the last digit out") << qint64(123456) << 3 << last << 1 << front << qint64(345);
        QTest::newRow("last: short numbers filled as by the first") << qint64(7) << 3 << last << 1 << behind << qint64(711);
        QTest::newRow("from 1: the first digits") << qint64(123456) << 3 << from << 1 << front << qint64(123);
        // Under from, start 1 on 123456 gives 123 and start 3 gives 234.
        QTest::newRow("from 3: from the second digit") << qint64(123456) << 3 << from << 3 << front << qint64(234);
        // At start 3, 1234 leaves the single digit 2, which two fill digits bring to 112 in front
        // or 211 behind.
        QTest::newRow("from 3: a short part filled in front") << qint64(1234) << 3 << from << 3 << front << qint64(112);
        QTest::newRow("from 3: a short part filled behind") << qint64(1234) << 3 << from << 3 << behind << qint64(211);
        QTest::newRow("negative: no rule cuts it") << qint64(-123) << 2 << first << 1 << front << qint64(-1);
    }
    void cutsByTheRule()
    {
        QFETCH(qint64, number);
        QFETCH(int, length);
        QFETCH(CutRule, rule);
        QFETCH(int, start);
        QFETCH(PadSide, pad);
        QFETCH(qint64, cut);
        // The fill is always 1 and repeats are kept, since only the cut is checked here.
        const auto result = G_CutEmployeeNumber(number, parametersOf(length, rule, pad, QStringLiteral("1"), RepeatHandling::Keep, start));
        QCOMPARE(result.value_or(-1), cut);
    }

    void runResolvesRepeats_data()
    {
        QTest::addColumn<RenumberParameters>("parameters");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QList<qint64>>("errorList");
        const auto number = RepeatHandling::AutomaticNumbering;
        const auto keep = RepeatHandling::Keep;
        // In every row here the moves come from the highest old number down. 4567 cuts to 45. 123
        // cuts to 12, which exists, so it gets 46, one above the highest two-digit number, which
        // is now 45. 5 becomes 51, and 12 stays.
        QTest::newRow("taken: the next above the highest of the length")
            << parametersOf(2, CutRule::First, PadSide::Behind, QStringLiteral("1"), number) << QList<qint64>{12, 123, 5, 4567}
            << QStringList{"45 <-- 4567", "46 <-- 123", "51 <-- 5"} << QList<qint64>();
        // With keep, the cut of 123 is 12, which is taken, so 123 stays as it is.
        QTest::newRow("taken with don't do processing: kept")
            << parametersOf(2, CutRule::First, PadSide::Behind, QStringLiteral("1"), keep) << QList<qint64>{12, 123, 5}
            << QStringList{"51 <-- 5"} << QList<qint64>();
        // Under last, 10234 cuts to 023, which reads back as 23, a number already in use. No
        // three-digit number exists yet, so 10234 is numbered 101, just above 100, and 23, filled
        // in front, becomes 123.
        QTest::newRow("none of the length yet: numbering starts above the smallest")
            << parametersOf(3, CutRule::Last, PadSide::Front, QStringLiteral("1"), number) << QList<qint64>{23, 10234}
            << QStringList{"101 <-- 10234", "123 <-- 23"} << QList<qint64>();
        // Filling 7 with 0 in front gives 007, which reads back as 7, the same number, so 7 gets
        // no move; 1234 cuts to 123.
        QTest::newRow("fill 0 in front: 7 reads back as 7 and stays")
            << parametersOf(3, CutRule::First, PadSide::Front, QStringLiteral("0"), number) << QList<qint64>{7, 1234}
            << QStringList{"123 <-- 1234"} << QList<qint64>();
        // At length 1 all nine digits are in use. 45 and 23 cut to 4 and 2, find them taken, and
        // with no one-digit number left both go to the Error List, the higher first, with no move.
        QTest::newRow("numbers of the length used up: Error List")
            << parametersOf(1, CutRule::First, PadSide::Behind, QStringLiteral("1"), number) << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 23, 45}
            << QStringList() << QList<qint64>{45, 23};
        // 1239 is handled first and takes 123. 1234 then cuts to the same 123 and gets 124, so
        // numbers cut earlier in the run count as taken.
        QTest::newRow("a number cut earlier in the run is taken")
            << parametersOf(3, CutRule::First, PadSide::Front, QStringLiteral("1"), number) << QList<qint64>{1234, 1239}
            << QStringList{"123 <-- 1239", "124 <-- 1234"} << QList<qint64>();
        // -5 goes to the Error List, and 1234 still moves.
        QTest::newRow("negative numbers: Error List")
            << parametersOf(3, CutRule::First, PadSide::Front, QStringLiteral("1"), number) << QList<qint64>{-5, 1234}
            << QStringList{"123 <-- 1234"} << QList<qint64>{-5};
    }
    void runResolvesRepeats()
    {
        QFETCH(RenumberParameters, parameters);
        QFETCH(QList<qint64>, numbers);
        QFETCH(QStringList, moves);
        QFETCH(QList<qint64>, errorList);
        TestHome home;
        QVERIFY(home.createDatabase());
        const DatabaseFile db(home.databasePath());
        // Only userinfo rows are inserted, each named E, so that is the only table with numbers to
        // move.
        for (const qint64 n : numbers)
            QVERIFY(db.exec({QStringLiteral("insert into userinfo (usercode, name) values (%1, 'E')").arg(n)}));

        const Outcome outcome = renumber(settingsFor(Edition::Lite, home.databasePath()), parameters);
        QVERIFY2(outcome.result.ok, qPrintable(outcome.result.error));
        QCOMPARE(outcome.moves, moves);
        QCOMPARE(outcome.result.errorList, errorList);
        // A successful run reports both statuses in this order, and its progress starts at 0,
        // reaches 100 and is set back to 0 at the end.
        QCOMPARE(outcome.statuses, (QStringList{"Open Database", "Open query"}));
        QCOMPARE(outcome.progress.first(), 0);
        QVERIFY(outcome.progress.contains(100));
        QCOMPARE(outcome.progress.last(), 0);
    }

    void everyTableFollows_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("our layout: punches, leave, fingerprints, terminals") << Edition::Lite;
        QTest::newRow("standard layout: its eight tables") << Edition::Standard;
    }
    void everyTableFollows()
    {
        QFETCH(Edition, edition);
        TestHome home;
        // With employees 123, 12 and 5 the trace matches the program tests: 13 for 123 and 51 for
        // 5.
        const QString path = databaseWith(home, edition, {123, 12, 5});
        QVERIFY(!path.isEmpty());
        const QStringList before = DatabaseFile(path).numberRows(edition);

        const Outcome outcome = renumber(settingsFor(edition, path),
                                         parametersOf(2, CutRule::First, PadSide::Behind, QStringLiteral("1"), RepeatHandling::AutomaticNumbering));
        QVERIFY2(outcome.result.ok, qPrintable(outcome.result.error));
        QCOMPARE(outcome.moves, (QStringList{"13 <-- 123", "51 <-- 5"}));
        // result.changes holds the (new, old) pairs that moved expects, so every row of every
        // number table must carry its employee's new number and nothing else may change.
        QCOMPARE(DatabaseFile(path).numberRows(edition), moved(before, outcome.result.changes));
    }

    void failureBetweenTablesChangesNothingOfThatNumber_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("lastTable");
        QTest::newRow("our layout, leave refused") << Edition::Lite << "UserLeave";
        QTest::newRow("standard layout, shifts refused") << Edition::Standard << "usershift";
    }
    void failureBetweenTablesChangesNothingOfThatNumber()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, lastTable);
        TestHome home;
        const QString path = databaseWith(home, edition, {123, 5});
        QVERIFY(!path.isEmpty());
        // This is the column the trigger tests in each layout's refused table.
        const QString column = edition == Edition::Standard ? QStringLiteral("userid") : QStringLiteral("Userid");
        // The trigger aborts any update of that table which would set the number to 51. Only the
        // move of 5 does that; the move of 123 goes to 12.
        QVERIFY(DatabaseFile(path).exec({QStringLiteral("create trigger refuse before update on %1 when new.%2 = 51 "
                                                        "begin select raise(abort, 'refused by the test'); end")
                                             .arg(lastTable, column)}));
        const QStringList before = DatabaseFile(path).numberRows(edition);

        const Outcome outcome = renumber(settingsFor(edition, path),
                                         parametersOf(2, CutRule::First, PadSide::Behind, QStringLiteral("1"), RepeatHandling::AutomaticNumbering));
        // The run stops at the refused update and reports not ok, with the database's error text.
        QVERIFY(!outcome.result.ok);
        QVERIFY2(outcome.result.error.contains(QLatin1String("refused by the test")), qPrintable(outcome.result.error));
        // Only 12 <-- 123 is reported: 12 is not in this database, so 123 takes it, while the move
        // of 5 fails at the refused table and is not reported.
        QCOMPARE(outcome.moves, QStringList{"12 <-- 123"});
        // 123 moved before the failure and stays moved; nothing of 5 moved.
        QCOMPARE(DatabaseFile(path).numberRows(edition), moved(before, {{12, 123}}));
    }

    void databaseWithoutTheTablesStopsAtOpenDatabase_data()
    {
        // settingsFile is the edition the settings give, so it fixes which layout the run expects.
        QTest::addColumn<Edition>("settingsFile");
        QTest::addColumn<QString>("database"); // ours, other, missing
        QTest::addColumn<QString>("message");
        // Standard settings on a database of the other layout fail on the missing userid column.
        QTest::newRow("Zez.ini naming a database of our layout") << Edition::Standard << "ours" << "no such column: userid";
        QTest::newRow("Zez.ini naming a database of neither layout") << Edition::Standard << "other" << "no such table: userinfo";
        // missing names other.db without creating it; the run must fail with not found and leave
        // no file behind.
        QTest::newRow("Zez.ini naming no file") << Edition::Standard << "missing" << "not found";
        QTest::newRow("VOX_Lite.ini naming a database of neither layout") << Edition::Lite << "other" << "userinfo";
    }
    void databaseWithoutTheTablesStopsAtOpenDatabase()
    {
        QFETCH(Edition, settingsFile);
        QFETCH(QString, database);
        QFETCH(QString, message);
        TestHome home;
        QString path = home.path() + QStringLiteral("other.db");
        if (database == QLatin1String("ours")) {
            path = databaseWith(home, Edition::Lite, {123});
        } else if (database == QLatin1String("other")) {
            QVERIFY(DatabaseFile(path).exec({QStringLiteral("create table staff (id integer)")}));
        }
        // The file is read only when it exists, because opening a DatabaseFile on a missing path
        // would make SQLite create the file and spoil the missing case. For the other database the
        // select fails and gives an empty list.
        const QStringList before = QFile::exists(path) ? DatabaseFile(path).rows(QStringLiteral("select usercode from userinfo")) : QStringList();

        const Outcome outcome = renumber(settingsFor(settingsFile, path),
                                         parametersOf(2, CutRule::First, PadSide::Behind, QStringLiteral("1"), RepeatHandling::AutomaticNumbering));
        QVERIFY(!outcome.result.ok);
        QVERIFY2(outcome.result.error.contains(message), qPrintable(outcome.result.error));
        // Every case stops after the first status, before any query is opened.
        QCOMPARE(outcome.statuses, QStringList{"Open Database"});
        QCOMPARE(QFile::exists(path), database != QLatin1String("missing"));
        // For a database of our layout, no number may have changed either.
        if (database == QLatin1String("ours"))
            QCOMPARE(DatabaseFile(path).rows(QStringLiteral("select usercode from userinfo")), before);
    }

    void reportsShowTheSameTotals()
    {
        TestHome home;
        // Salary type 1 is written to the settings and loaded, and the attendance run below uses
        // the same type.
        home.writeSetting(QStringLiteral("SalarType"), QStringLiteral("1"));
        G_LoadSettings();
        const QString path = databaseWith(home, Edition::Lite, {123456, 12345, 77});
        QVERIFY(!path.isEmpty());
        // A shift and two punches for 12345 on one day give that employee figures the totals must
        // keep after its number changes.
        QVERIFY(DatabaseFile(path).exec({QStringLiteral("insert into Scheduled1 (ClassName, WeekDay, OnDuty, OffDuty, DefaultRules) "
                                                        "values ('Day', 65, '1899-12-30 08:00:00', '1899-12-30 16:00:00', 1)"),
                                         QStringLiteral("insert into Checkinout (Userid, CheckTime, Sensorid) values (12345, '2026-03-03 08:20:00', 1)"),
                                         QStringLiteral("insert into Checkinout (Userid, CheckTime, Sensorid) values (12345, '2026-03-03 15:00:00', 1)")}));
        // Builds the report rows for salary type 1 over a fixed range of days from three report
        // tables, each row's fields joined with '|' and the rows sorted. numbers maps an old
        // UserCode to the code expected after the renumber, so rows made before the run can be
        // compared with rows made after it; codes not in the map stay as they are. Any failure
        // returns an empty list.
        auto totals = [](const QHash<QString, QString> &numbers) {
            TDM dm;
            QStringList rows;
            if (!dm.connectTo(G_DBConnection))
                return rows;
            G_LoadLanguage();
            G_ApplyDateFormat();
            if (!G_LoadDepartments() || !G_LoadShifts())
                return rows;
            AttendanceInputs inputs = AttendanceInputs::ofProgram();
            inputs.salaryType = 1;
            AttendanceRun run(inputs);
            ReportTables tables = ReportTables::forSalaryType(1);
            QList<ReportEmployee> employees;
            if (!AttendanceRun::employees(dm.con1(), 0, QString(), &employees)
                || !run.run(employees, QDate(2026, 3, 2), QDate(2026, 3, 7), tables))
                return rows;
            for (const MemTable *table : {&tables.MemUser, &tables.MemTemp, &tables.MemUClass}) {
                for (int row = 0; row < table->rowCount(); ++row) {
                    QStringList fields;
                    for (int field = 0; field < table->fields().size(); ++field) {
                        const QString text = table->text(row, field);
                        fields << (table->fields().at(field) == QLatin1String("UserCode") ? numbers.value(text, text) : text);
                    }
                    rows << fields.join(QLatin1Char('|'));
                }
            }
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        // The map gives the numbers that the trace at the renumber call predicts.
        const QStringList before = totals({{"123456", "1234"}, {"12345", "1235"}, {"77", "7711"}});
        // The figures come from the punches and the leave, so a number left behind would show.
        QVERIFY(before.contains(QStringLiteral("1235|1|2026-03-03|08:20|15:00|6.67|6.67|0|0.33|1|0||")));
        QCOMPARE(before.filter(QStringLiteral("|2026-03-04|")).filter(QRegularExpression(QStringLiteral("\\|1\\|8$"))).size(), 6);

        // Length 4, first, fill 1 behind: 123456 cuts to 1234. 12345 also cuts to 1234, which is
        // now taken, so it gets 1235, and 77 is filled to 7711.
        const Outcome outcome = renumber(settingsFor(Edition::Lite, path),
                                         parametersOf(4, CutRule::First, PadSide::Behind, QStringLiteral("1"), RepeatHandling::AutomaticNumbering));
        QVERIFY2(outcome.result.ok, qPrintable(outcome.result.error));
        QCOMPARE(outcome.moves, (QStringList{"1234 <-- 123456", "1235 <-- 12345", "7711 <-- 77"}));
        // After the run no map is needed: the report under the new numbers must equal the mapped
        // report from before.
        QCOMPARE(totals({}), before);
    }
};

QTEST_MAIN(TestRenumber)
#include "tst_renumber.moc"
