// Measures reports at two sizes: a generated month (31 days, four punches a day) for 1,000
// and 10,000 employees. For the calculation alone and for every layout in every format it
// gives the seconds, the peak memory, the growth from the small to the large size and the
// ratio to the bare punch queries of the same run. Each layout and format is also written
// by the same library without our layout code (the floor). Every figure comes from a
// process of its own, so that peaks do not mix.
//
//     bench_report [--sizes 1000,10000]
//     bench_report --worker HOME CASE     (one measurement; prints "seconds kilobytes")

#include "apppath.h"
#include "attendancerun.h"
#include "benchdatabase.h"
#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "reportlayouts.h"
#include "reportpainter.h"
#include "reportwriters.h"
#include "runtimefolder.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// March 2026 has 31 days, which the table header derives as First.daysTo(Last) + 1.
const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 31);
// main hard-codes 4 and 2 as the sizes of these two arrays.
const char *const HourlyLayouts[] = {"daily", "timecard", "weekly", "payroll"};
const char *const ShiftLayouts[] = {"general", "shiftdaily"};
// Each layout and format yields a report job and a floor job: 6 × 3 = 18 of each, 39 jobs with the
// queries and the two calculations.
const char *const Formats[] = {"pdf", "csv", "xlsx"};

// On Linux ru_maxrss is in kilobytes, which runOnce turns into megabytes. Workers call this last,
// so the figure covers the whole process.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Adds one hourly and one shift scheme, two departments and the employees, each with 31 × 4 = 124
// punches. For 10,000 employees that is 1,240,000 punches, all inside one transaction committed at
// the end. The result is the commit's.
bool fill(int employees, QString *error)
{
    QSqlDatabase db = DM->con1();
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("insert into Scheduled0 (ClassName,WeekDay,OverTimeBl,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                          "values ('Std',65,1,8,1,1.5,15,1)"));
    q.exec(QStringLiteral("insert into Scheduled1 (ClassName,WeekDay,OnDuty,OffDuty,BLRTR,RTR,BlInOvertime,InOvertime,BlOutOverTime,OutOverTime,DefaultRules) "
                          "values ('Day',65,'1899-12-30 09:00:00','1899-12-30 18:00:00',1,60,1,15,1,15,1)"));
    q.exec(QStringLiteral("insert into Dept (DeptName) values ('Assembly')"));
    q.exec(QStringLiteral("insert into Dept (DeptName) values ('Shipping')"));
    QSqlQuery user(db);
    user.prepare(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (?,?,?,1,12.5)"));
    QSqlQuery punch(db);
    punch.prepare(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (?,?,1)"));
    // Seconds after midnight: 08:50, 12:00, 13:00 and 17:40.
    const int offsets[] = {8 * 3600 + 50 * 60, 12 * 3600, 13 * 3600, 17 * 3600 + 40 * 60};
    for (int e = 1; e <= employees; ++e) {
        user.addBindValue(e);
        user.addBindValue(QStringLiteral("Employee %1").arg(e));
        user.addBindValue(e % 3);
        if (!user.exec()) {
            *error = QStringLiteral("could not add employees");
            return false;
        }
        for (QDate day = First; day <= Last; day = day.addDays(1)) {
            for (int i = 0; i < 4; ++i) {
                punch.addBindValue(e);
                // Each employee is shifted by (e % 7) minutes. Employee 9, for example, punches 2
                // minutes later, at 08:52.
                punch.addBindValue(DateTimeValue::fromDate(day).addSecs(offsets[i] + (e % 7) * 60).toDbText());
                punch.exec();
            }
        }
    }
    return db.commit();
}

// The floor: the same cells written by the same library, without our layout code.
bool floorCsv(const ReportDocument &doc, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; i < doc.lineCount(); ++i) {
        // Texts are joined with commas as they stand, each line ending in CRLF.
        block += doc.line(i).texts().join(QLatin1Char(',')).toUtf8();
        block += "\r\n";
        // Writes in blocks of over 256 KiB. The last write reports whether the remainder went out
        // whole.
        if (block.size() > 256 * 1024) {
            file.write(block);
            block.resize(0);
        }
    }
    return file.write(block) == block.size();
}

bool floorXlsx(const ReportDocument &doc, const QString &path)
{
    // Turns on libxlsxwriter's constant-memory mode, which needs rows written in ascending order,
    // as the loop below does.
    lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE};
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (int i = 0; i < doc.lineCount(); ++i) {
        const ReportLine line = doc.line(i);
        for (int c = 0; c < line.cells.size(); ++c) {
            const ReportCell &cell = line.cells.at(c);
            // Numbers are written as numbers. Empty texts are skipped, so their cells stay empty.
            if (cell.isNumber)
                worksheet_write_number(sheet, static_cast<lxw_row_t>(i), static_cast<lxw_col_t>(c), cell.number, nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(i), static_cast<lxw_col_t>(c), cell.text.toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool floorPdf(const ReportDocument &doc, const QString &path)
{
    // Page layout and line slots come from the report painter, so the floor has the same page
    // count as the real PDF.
    const QPageLayout layout = ReportPainter::pageLayoutFor(doc.frame);
    const int pageSlots = ReportPainter::slotsPerPage(layout);
    QPdfWriter writer(path);
    writer.setPageLayout(layout);
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    painter.setFont(font);
    // The page height is split into pageSlots + 3 equal lines, and lines are drawn in slots 2
    // onward. With 50 slots, each line is height / 53.
    const qreal lineHeight = writer.height() / (pageSlots + 3.0);
    // std::max keeps a document without columns from dividing by zero.
    const qreal columnWidth = writer.width() / std::max(1.0, static_cast<qreal>(doc.columnCount()));
    for (int i = 0; i < doc.lineCount(); ++i) {
        // A new page starts after every pageSlots lines, never before the first.
        if (i > 0 && i % pageSlots == 0)
            writer.newPage();
        const ReportLine line = doc.line(i);
        const qreal y = (i % pageSlots + 2) * lineHeight;
        for (int c = 0; c < line.cells.size(); ++c) {
            if (!line.cells.at(c).isEmpty())
                painter.drawText(QPointF(c * columnWidth, y), line.cells.at(c).toText());
        }
    }
    // end() finishes the PDF and tells whether that worked.
    return painter.end();
}

// The reference cost: for each employee in department order, the punch query over the month,
// reading every row. The upper bound Last + 1 day takes in all of March 31.
double bareQueries()
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(DM->con1());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select * from checkinout where userid = :userid and checktime >= :dtfr and checktime < :dtto order by checktime"));
    QSqlQuery users(DM->con1());
    users.exec(QStringLiteral("select usercode from userinfo order by deptid, usercode"));
    qint64 rows = 0;
    while (users.next()) {
        q.bindValue(0, users.value(0));
        q.bindValue(1, DateTimeValue::fromDate(First).toDbText());
        q.bindValue(2, DateTimeValue::fromDate(Last.addDays(1)).toDbText());
        q.exec();
        while (q.next())
            rows += q.value(2).toString().size() > 0 ? 1 : 0;
    }
    return timer.nsecsElapsed() / 1e9;
}

// One measurement: "queries", "calc:hourly", "calc:shift", "report:LAYOUT:FORMAT" or
// "floor:LAYOUT:FORMAT". Prints seconds and peak kilobytes.
int worker(const QString &home, const QString &job)
{
    // The worker reads the home folder that prepare filled and takes its database from there.
    G_SetAppPath(home);
    G_LoadSettings();
    const QStringList parts = job.split(QLatin1Char(':'));
    const auto layout = G_LayoutFromName(parts.value(1));
    // The second part of the job is a layout name, "hourly" or "shift". "queries" has none, so it
    // runs as hourly, salary type 0.
    const bool shift = parts.value(1) == QLatin1String("shift") || (layout && G_LayoutIsShift(*layout));
    G_SalaryType = shift ? 1 : 0;
    G_LoadLanguage();
    G_ApplyDateFormat();
    TDM dm;
    QString error;
    if (!dm.connectTo(G_DBConnection, &error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    if (const DbResult loaded = G_LoadDepartments(); !loaded) {
        fprintf(stderr, "bench: %s\n", qPrintable(loaded.message()));
        return 1;
    }
    if (parts.first() == QLatin1String("queries")) {
        const double seconds = bareQueries();
        printf("%.3f %ld\n", seconds, peakKilobytes());
        return 0;
    }
    // Shift jobs use frmReport1 and run through April 1; hourly jobs end on March 31.
    const QString form = shift ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0");
    const QDate to = shift ? Last.addDays(1) : Last;
    // Calc jobs have no third part, so their name is "out.", which is never written but still
    // removed.
    const QString out = QDir(home).filePath(QStringLiteral("out.") + parts.value(2));
    QElapsedTimer timer;
    // Report jobs time the calculation plus the export, calc jobs the calculation alone. Floor
    // jobs restart the timer after building the document.
    timer.start();
    AttendanceInputs inputs = AttendanceInputs::ofProgram();
    inputs.salaryType = G_SalaryType;
    AttendanceRun run(inputs);
    ReportTables tables;
    QList<ReportEmployee> employees;
    DbResult result = AttendanceRun::employees(dm.con1(), 0, QString(), &employees);
    if (result)
        result = run.run(employees, First, to, tables);
    if (!result) {
        fprintf(stderr, "bench: %s\n", qPrintable(result.message()));
        return 1;
    }
    bool ok = true;
    if (parts.first() == QLatin1String("report")) {
        ok = G_ExportReport(*layout, tables, First, to, form, *G_FormatFromName(parts.value(2)), out, QDateTime::currentDateTime(), {}, &error);
    } else if (parts.first() == QLatin1String("floor")) {
        const ReportDocument doc = G_BuildReport(*layout, tables, First, to, form);
        timer.restart(); // the floor is the writing alone
        const QString format = parts.value(2);
        ok = format == QLatin1String("csv") ? floorCsv(doc, out) : format == QLatin1String("xlsx") ? floorXlsx(doc, out) : floorPdf(doc, out);
    }
    // Taken before removing the output file, so the removal is not counted.
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(out);
    if (!ok) {
        fprintf(stderr, "bench: %s failed: %s\n", qPrintable(job), qPrintable(error));
        return 1;
    }
    // The "seconds kilobytes" line that runOnce parses.
    printf("%.3f %ld\n", seconds, peakKilobytes());
    return 0;
}

// The best seconds and highest peak in MB of one job at one size. Both are -1 when a run failed.
struct Figure
{
    double seconds = 0;
    double megabytes = 0;
};

// One run of a job; false when the worker failed.
bool runOnce(const QString &home, const QString &job, Figure &figure)
{
    QProcess process;
    // Worker errors pass through to stderr; only stdout is parsed.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--worker"), home, job});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    // For example, "2.345 204800" becomes 2.345 s and 200 MB.
    const QStringList fields = QString::fromLatin1(process.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    figure = {fields.value(0).toDouble(), fields.value(1).toDouble() / 1024};
    return true;
}

// The workers find the database through the folder's settings.
bool prepare(const QString &home, int employees, BenchDatabase &database)
{
    // Runs once per size before any job. Each size has its own folder and database, kept until
    // main returns.
    G_SetAppPath(home);
    G_LoadSettings();
    QString error;
    TDM dm;
    if (!database.create(&error) || !dm.connectTo(G_DBConnection, &error) || !fill(employees, &error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application starts, so QGuiApplication (needed by QPdfWriter and QPainter)
    // runs without a display. The workers inherit it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    G_PrepareRuntimeFolder(); // the workers inherit it
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--worker"))
        return worker(arguments.value(1), arguments.value(2));
    bool postgres = false;
    QString error;
    if (!BenchDatabase::takeEngine(arguments, &postgres, &error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 2;
    }

    QList<int> sizes = {1000, 10000};
    // --sizes is only recognised as the first argument left after the engine, as in "--sizes
    // 500,5000".
    if (arguments.value(0) == QLatin1String("--sizes")) {
        sizes.clear();
        for (const QString &size : arguments.value(1).split(QLatin1Char(',')))
            sizes << size.toInt();
    }
    QStringList jobs = {QStringLiteral("queries"), QStringLiteral("calc:hourly"), QStringLiteral("calc:shift")};
    // Only these get table rows. Queries and floor jobs serve as references.
    QStringList rows = {QStringLiteral("calc:hourly"), QStringLiteral("calc:shift")};
    for (const char *const *layouts : {HourlyLayouts, ShiftLayouts}) {
        const int count = layouts == HourlyLayouts ? 4 : 2;
        for (int l = 0; l < count; ++l) {
            for (const char *format : Formats) {
                const QString name = QStringLiteral("%1:%2").arg(QString::fromLatin1(layouts[l]), QString::fromLatin1(format));
                jobs << QStringLiteral("report:") + name << QStringLiteral("floor:") + name;
                rows << QStringLiteral("report:") + name;
            }
        }
    }
    // unique_ptr keeps each folder and database at a fixed address while the vectors grow. The
    // database destructors drop server databases at exit.
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    std::vector<std::unique_ptr<BenchDatabase>> databases;
    for (const int size : sizes) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        databases.push_back(std::make_unique<BenchDatabase>(postgres));
        fprintf(stderr, "bench: preparing %d employees...\n", size);
        if (!prepare(homes.back()->path(), size, *databases.back()))
            return 1;
    }
    // Each job runs three times, the sizes taking turns, and each size keeps its best time
    // (a run over half a minute is not repeated), so that a busy moment of the shared
    // machine does not pass for growth; the peak is the highest seen.
    std::map<int, std::map<QString, Figure>> figures;
    for (const QString &job : std::as_const(jobs)) {
        std::map<int, bool> done;
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (int s = 0; s < sizes.size(); ++s) {
                const int size = sizes.at(s);
                // First access creates a zero Figure. The first attempt overwrites its seconds, so
                // 0 never wins the min.
                Figure &best = figures[size][job];
                if (done[size])
                    continue;
                fprintf(stderr, "bench: %d %s\n", size, qPrintable(job));
                Figure run;
                if (!runOnce(homes.at(s)->path(), job, run)) {
                    fprintf(stderr, "bench: %s failed\n", qPrintable(job));
                    // Marked done, so the failed size is not retried, and the goal check sees
                    // non-positive seconds.
                    best = {-1, -1}; // shown as failed
                    done[size] = true;
                    continue;
                }
                best.seconds = attempt == 0 ? run.seconds : std::min(best.seconds, run.seconds);
                best.megabytes = std::max(best.megabytes, run.megabytes);
                // A 40 s first run marks its size done, while the other sizes still get three
                // runs.
                done[size] = run.seconds > 30;
            }
        }
    }

    // Small and large are the first and last listed sizes, not the smallest and largest values.
    const int small = sizes.first();
    const int large = sizes.last();
    printf("\n%s: %d and %d employees, %d days, 4 punches a day; seconds, peak MB; ratio = seconds / bare punch queries (%d)\n",
           postgres ? "PostgreSQL" : "SQLite", small, large,
           static_cast<int>(First.daysTo(Last)) + 1, large);
    printf("goals: growth <= 11, report <= 3 x (queries + floor), peak <= 400 MB\n\n");
    printf("| what | %d s | %d MB | %d s | %d MB | growth | ratio | floor s | goal |\n", small, small, large, large);
    printf("|---|---|---|---|---|---|---|---|---|\n");
    const Figure &queriesSmall = figures[small][QStringLiteral("queries")];
    const Figure &queries = figures[large][QStringLiteral("queries")];
    printf("| bare punch queries | %.2f | %.0f | %.2f | %.0f | %.1f | 1.00 | | |\n", queriesSmall.seconds, queriesSmall.megabytes, queries.seconds,
           queries.megabytes, queries.seconds / queriesSmall.seconds);
    bool allMet = true;
    for (const QString &row : std::as_const(rows)) {
        const Figure &a = figures[small][row];
        const Figure &b = figures[large][row];
        // Ten times the employees; 1 s at the small size and 9 s at the large one give 9, within
        // the goal of 11.
        const double growth = b.seconds / a.seconds;
        const bool isReport = row.startsWith(QLatin1String("report:"));
        // mid(7) drops "report:", so "report:daily:pdf" pairs with "floor:daily:pdf".
        const QString floorName = QStringLiteral("floor:") + row.mid(7);
        const double floor = isReport ? figures[large][floorName].seconds : 0;
        // Reports are limited to three times queries plus floor at the large size, calculations to
        // twice the queries. With queries at 2 s and a floor of 1 s, a report may take 9 s.
        const double limit = isReport ? 3 * (queries.seconds + floor) : 2 * queries.seconds;
        // A failed run (-1 seconds) at either size misses the goal.
        const bool met = a.seconds > 0 && b.seconds > 0 && growth <= 11 && b.seconds <= limit && b.megabytes <= 400;
        allMet = allMet && met;
        // section from field 1 to the end drops the job kind: "report:daily:pdf" prints as
        // "daily:pdf".
        printf("| %s | %.2f | %.0f | %.2f | %.0f | %.1f | %.2f | %s | %s |\n", qPrintable(row.section(QLatin1Char(':'), 1)), a.seconds, a.megabytes,
               b.seconds, b.megabytes, growth, b.seconds / queries.seconds, isReport ? qPrintable(QString::number(floor, 'f', 2)) : "",
               met ? "met" : "MISSED");
    }
    printf("\n%s\n", allMet ? "every goal met" : "some goals missed");
    // Exits with 1 when any goal was missed, including through a failed run.
    return allMet ? 0 : 1;
}
