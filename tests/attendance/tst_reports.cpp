/*
 * Tests the report chain from punches to files. fixtureRun and goldenRun fill the test database,
 * set the program's globals and run AttendanceRun to get ReportTables; G_BuildReport turns those
 * into a ReportDocument that G_ReportToCsv, G_WriteReportPdf, G_WriteReportXlsx or the streaming
 * G_ExportReport write out. Output is compared with golden reference files, and PDF and xlsx files
 * are read back through the external pdftotext and unzip tools. ReportPaginator is checked on its
 * own through PageRecorder, and ReportFunctions through direct calls.
 */
#include "attendancerun.h"
#include "csvwriter.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "memtable.h"
#include "listloaders.h"
#include "reportfunctions.h"
#include "reportlayouts.h"
#include "reportpaginator.h"
#include "reportwriters.h"
#include "roundclock.h"
#include "xlsxreportwriter.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Two employees, a week of punches, one manual punch; weeks start on Sunday.
ReportTables fixtureRun(int salaryType)
{
    // Date format, week start (0, Sunday) and company name are globals; each run sets them itself
    // so its results do not depend on what an earlier test left there.
    G_DateFormatList = {QStringLiteral("yyyy-MM-dd")};
    G_DateFormatIndex = 0;
    G_ApplyDateFormat();
    G_WeekStart = 0;
    G_CompanyName = QStringLiteral("Morla");
    execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
    QTest::qVerify(G_LoadDepartments().ok(), "G_LoadDepartments()", "", __FILE__, __LINE__); // no return: the caller wants a value
    // The one kind-0 rule, marked default: overtime on with OverTimeHourse 8, pay rates 1 and 1.5,
    // and a RoundClock value of 15.
    execSql(QStringLiteral("insert into Scheduled0 (ClassName,WeekDay,OverTimeBl,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                        "values ('Std',65,1,8,1,1.5,15,1)"));
    // The kind-1 default shift runs 09:00 to 18:00 on a fixed base date, with RTR 60, a whole-hour
    // rest, unlike the 45 of goldenRun.
    execSql(QStringLiteral("insert into Scheduled1 (ClassName,WeekDay,OnDuty,OffDuty,BLRTR,RTR,BlInOvertime,InOvertime,BlOutOverTime,OutOverTime,DefaultRules) "
                        "values ('Day',65,'1899-12-30 09:00:00','1899-12-30 18:00:00',1,60,1,15,1,15,1)"));
    // A comma and quotes in the name exercise CSV quoting, checked in workingTablesAsCsv.
    execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (1,'Ann, \"the boss\"',1,1,20)"));
    // Department 0 has no Dept row inserted; the working table shows the company name in its
    // place.
    execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (2,'Bob',0,1,10)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 08:00:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 12:00:00',1)"));
    // Sensor -1 with a Reason is how a manual punch is stored; the working table lists it as
    // Manual with its reason.
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid,Reason) values (1,'2026-03-02 13:00:00',-1,'late card')"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 18:10:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (2,'2026-03-03 09:20:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (2,'2026-03-03 17:00:00',1)"));
    ReportTables tables;
    AttendanceInputs inputs = AttendanceInputs::ofProgram();
    inputs.salaryType = salaryType;
    // A fixed today keeps the results independent of the clock.
    inputs.today = [] { return QDate(2026, 3, 9); };
    QList<ReportEmployee> employees;
    DbResult result = AttendanceRun::employees(DM->con1(), 0, QString(), &employees);
    if (result)
        result = AttendanceRun(inputs).run(employees, QDate(2026, 3, 1), salaryType == 1 ? QDate(2026, 3, 8) : QDate(2026, 3, 7), tables);
    if (!result)
        qWarning() << result.message(); // the comparisons that follow fail
    return tables;
}

// Two weeks from Sunday 2026-03-01 for two employees whose numbers, row ids and names never
// coincide, with figures chosen so that every total line holds a different value in
// each of its columns: a total printed under the wrong head shows.
ReportTables goldenRun(int salaryType)
{
    G_DateFormatList = {QStringLiteral("yyyy-MM-dd")};
    G_DateFormatIndex = 0;
    G_ApplyDateFormat();
    G_WeekStart = 0;
    // Unlike fixtureRun, this sets the global salary type as well as the copy in the inputs.
    G_SalaryType = salaryType;
    G_CompanyName = QStringLiteral("Morla");
    execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
    QTest::qVerify(G_LoadDepartments().ok(), "G_LoadDepartments()", "", __FILE__, __LINE__); // no return: the caller wants a value
    execSql(QStringLiteral("insert into Scheduled0 (ClassName,WeekDay,OverTimeBl,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                           "values ('Std',65,1,8,1,1.5,15,1)"));
    // A rest time that is not whole hours.
    execSql(QStringLiteral("insert into Scheduled1 (ClassName,WeekDay,OnDuty,OffDuty,BLRTR,RTR,BlInOvertime,InOvertime,BlOutOverTime,OutOverTime,"
                           "BlWeekOverTime,DefaultRules) values ('Day',65,'1899-12-30 09:00:00','1899-12-30 18:00:00',1,45,1,15,1,15,1,1)"));
    // User codes 305 and 112 differ from the row ids, so a report printing one in place of the
    // other shows it; the long quoted name must stay whole on PDF pages.
    execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (305,'Annabelle Fitzgerald-Okonkwo, \"the boss\"',1,1,20)"));
    execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (112,'Bob',0,1,10)"));
    // Inserts one punch per time for a user and day. Times are "HH:mm"; a trailing m marks a
    // manual punch, stored with sensor -1 and reason 'late card', and left(5) drops the marker, so
    // "13:30m" is stored as the day followed by 13:30:00.
    auto punches = [](int user, const char *day, QStringList times) {
        for (const QString &time : times) {
            const bool manual = time.endsWith(QLatin1Char('m'));
            QSqlQuery q(DM->con1());
            // Bound values keep the quoted day and reason out of the SQL text.
            q.prepare(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid,Reason) values (?,?,?,?)"));
            q.addBindValue(user);
            q.addBindValue(QStringLiteral("%1 %2:00").arg(QString::fromLatin1(day), time.left(5)));
            q.addBindValue(manual ? -1 : 1);
            q.addBindValue(manual ? QStringLiteral("late card") : QString());
            QVERIFY(q.exec());
        }
    };
    // The shift data covers one week: early, late and short days, a day with one punch and a
    // Saturday, plus leave records.
    if (salaryType == 1) {
        punches(305, "2026-03-02", {"08:40", "18:30"});
        punches(305, "2026-03-03", {"09:10", "17:45"});
        punches(305, "2026-03-04", {"09:00", "13:00"});
        punches(305, "2026-03-05", {"09:00", "18:00"});
        punches(112, "2026-03-02", {"09:06", "18:00"});
        // A single punch, so this day has an in time and no out time.
        punches(112, "2026-03-03", {"08:30"});
        punches(112, "2026-03-04", {"09:00", "18:24"});
        punches(112, "2026-03-05", {"09:00", "17:30"});
        punches(112, "2026-03-07", {"10:00", "14:00"});
        // Each leave gives its span, a LeaveClassid and LeaveTime in hours: one full shift, one
        // running over two days, and part of a morning.
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (305,'2026-03-04 09:00:00','2026-03-04 18:00:00',2,8)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (305,'2026-03-05 08:00:00','2026-03-06 18:00:00',0,12)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,LeaveTime) values (112,'2026-03-05 09:00:00','2026-03-05 12:00:00',1,3)"));
    } else {
        // The non-shift data spreads over both weeks, with one manual punch and a Saturday.
        punches(305, "2026-03-02", {"08:00", "12:00", "13:30m", "18:10"});
        punches(305, "2026-03-07", {"10:00", "12:20"});
        punches(305, "2026-03-10", {"07:40", "12:00", "12:45", "17:10"});
        punches(112, "2026-03-04", {"08:55", "12:10", "12:55", "18:05"});
        punches(112, "2026-03-12", {"08:00", "16:45"});
    }
    ReportTables tables;
    AttendanceInputs inputs = AttendanceInputs::ofProgram();
    inputs.salaryType = salaryType;
    inputs.today = [] { return QDate(2026, 3, 20); };
    QList<ReportEmployee> employees;
    DbResult result = AttendanceRun::employees(DM->con1(), 0, QString(), &employees);
    if (result)
        result = AttendanceRun(inputs).run(employees, QDate(2026, 3, 1), salaryType == 1 ? QDate(2026, 3, 8) : QDate(2026, 3, 14), tables);
    if (!result)
        qWarning() << result.message(); // the comparisons that follow fail
    return tables;
}

// Reads a reference file from GOLDEN_DIR; a missing file gives an empty string, so the comparisons
// that follow fail.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(GOLDEN_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeGolden(const QString &name, const QString &text)
{
    // References are rewritten from current output only while PUNCHBOOK_WRITE_GOLDEN is set;
    // callers write before they read, so such a run compares output with itself.
    if (qEnvironmentVariableIsSet("PUNCHBOOK_WRITE_GOLDEN"))
        G_WriteTextFile(QStringLiteral(GOLDEN_DIR "/") + name, text);
}

// The texts of each page as a reader gets them out of the file.
QStringList pdfTexts(const QString &path)
{
    QProcess process;
    // -raw keeps the text in content-stream order, and "-" sends it to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A run over 30 seconds or a failing exit gives no pages, which the page-count comparison then
    // reports.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which is dropped next.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// One part of an .xlsx file (a zip container), as text.
QString xlsxPart(const QString &path, const QString &part)
{
    QProcess process;
    // -p writes the named member to standard output without extracting anything.
    process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "T G B C U D S" (title, group header, band heads, column heads, units, detail, totals; a
// leading * breaks the page before the line) as report lines.
QList<ReportLine> linesOf(const QString &kinds)
{
    QList<ReportLine> lines;
    // SkipEmptyParts makes an empty string give no lines. Each code must be one of TGBCUDS once
    // its * is removed; "*G" gives a GroupHeader line that starts a new page.
    for (QString code : kinds.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        ReportLine line;
        line.pageBreakBefore = code.startsWith(QLatin1Char('*'));
        code.remove(QLatin1Char('*'));
        const QString codes = QStringLiteral("TGBCUDS");
        const ReportLine::Kind kinds[] = {ReportLine::Title, ReportLine::GroupHeader, ReportLine::BandHeads, ReportLine::ColumnHeads,
                                          ReportLine::Units, ReportLine::Detail, ReportLine::Totals};
        line.kind = kinds[codes.indexOf(code)];
        lines << line;
    }
    return lines;
}

// Records the line numbers of each page: "0 1 2 | 1 5".
class PageRecorder : public ReportPaginator::Target
{
public:
    bool startPage(int) override
    {
        // Each page started adds an empty list; the page number is not kept.
        m_pages << QStringList();
        return true;
    }
    bool place(const ReportLine &, int index, int) override
    {
        // Only the line's index is recorded, on the last page started, so startPage must come
        // first; the line and the last argument are ignored.
        m_pages.last() << QString::number(index);
        return true;
    }
    bool endPage(int) override { return true; }
    QString text() const
    {
        // No pages and one empty page both give an empty string.
        QStringList pages;
        for (const QStringList &page : m_pages)
            pages << page.join(QLatin1Char(' '));
        return pages.join(QStringLiteral(" | "));
    }

private:
    QList<QStringList> m_pages;
};

QString formOf(ReportLayout layout)
{
    // Shift layouts take their texts under the form name frmReport1 and all others under
    // frmReport0; the name selects the language-file sections, as in
    // translatedTextsOnEveryEmployee.
    return G_LayoutIsShift(layout) ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0");
}

// A fixed print time keeps written files, and so the PDF page texts, the same on every run.
const QDateTime PrintedAt(QDate(2026, 3, 20), QTime(9, 30));

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void rememberingFunctions()
    {
        // ReportFunctions keeps state between calls. fr_dateweek and fr_weekinc return their
        // argument the first time and an empty string while it repeats; an empty argument resets
        // that memory.
        ReportFunctions fn;
        QCOMPARE(fn.fr_dateweek(QStringLiteral("2026-03-02Mon")), QStringLiteral("2026-03-02Mon"));
        QCOMPARE(fn.fr_dateweek(QStringLiteral("2026-03-02Mon")), QString()); // the day's later rows
        QCOMPARE(fn.fr_dateweek(QString()), QString());                     // resets
        QCOMPARE(fn.fr_dateweek(QStringLiteral("2026-03-02Mon")), QStringLiteral("2026-03-02Mon"));
        QCOMPARE(fn.fr_weekinc(QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(fn.fr_weekinc(QStringLiteral("1")), QString());
        // fr_BreakHours gives, to two decimals, the hours from the remembered out time to this in
        // time: 13:00 after 12:00 gives 1, and 17:30 after 17:20 is 10 minutes, 0.17. This first
        // call has nothing remembered and gives 0.
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("08:00"), QStringLiteral("12:00")), QStringLiteral("0"));
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("13:00"), QStringLiteral("17:20")), QStringLiteral("1"));
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("17:30"), QStringLiteral("18:00")), QStringLiteral("0.17"));
        // An empty out time leaves nothing remembered, which is why the next call also gives 0.
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("18:30"), QString()), QStringLiteral("0")); // no out time given
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("19:00"), QStringLiteral("20:00")), QStringLiteral("0")); // nothing remembered
        // clear() forgets the repeated values, so the same week number is returned again.
        fn.clear();
        QCOMPARE(fn.fr_weekinc(QStringLiteral("1")), QStringLiteral("1"));
    }

    void lookupFunctions()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(0);
        // The lookups by user code read the MemUser table passed here; the static functions need
        // no table.
        ReportFunctions fn(&tables.MemUser);
        QCOMPARE(fn.fr_GetName(QStringLiteral("2")), QStringLiteral("Bob"));
        QCOMPARE(fn.fr_GetDept(QStringLiteral("1")), QStringLiteral("Sales"));
        // An unknown user code gives an empty department name.
        QCOMPARE(fn.fr_GetDept(QStringLiteral("9")), QString());
        // For department id 7 the test expects the company name.
        QCOMPARE(ReportFunctions::fr_GetDeptFId(QStringLiteral("7")), QStringLiteral("Morla"));
        // Leave class 2 reads as "Sick" once the language is loaded; an empty id gives an invalid
        // QVariant.
        QCOMPARE(ReportFunctions::fr_GetLeave(QStringLiteral("2")).toString(), QStringLiteral("Sick"));
        QVERIFY(!ReportFunctions::fr_GetLeave(QString()).isValid());
        // fr_datetime takes a day count with a time-of-day fraction: 0 gives an empty string, and
        // the .5 of 36527.5 gives 12:00:00.
        QCOMPARE(ReportFunctions::fr_datetime(0, 1), QString());
        QCOMPARE(ReportFunctions::fr_datetime(36527.5, 7), QStringLiteral("2000-01-02 12:00:00"));
    }

    // Every layout as CSV, line by line; the same lines every writer gets.
    void goldenCsv_data()
    {
        QTest::addColumn<QString>("layout");
        for (const char *name : {"daily", "timecard", "weekly", "payroll", "general", "shiftdaily"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void goldenCsv()
    {
        QFETCH(QString, layout);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        // Every name in the data is a known layout, so the result is dereferenced directly.
        const ReportLayout chosen = *G_LayoutFromName(layout);
        // Shift layouts need the shift run, all others the two-week one.
        const ReportTables tables = goldenRun(G_LayoutIsShift(chosen) ? 1 : 0);
        const ReportDocument doc = G_BuildReport(chosen, tables, QDate(2026, 3, 1), QDate(2026, 3, 14), formOf(chosen));
        const QString csv = G_ReportToCsv(doc);
        writeGolden(layout + QStringLiteral(".csv"), csv);
        // Reference and output are both split on CRLF line ends.
        const QStringList expected = golden(layout + QStringLiteral(".csv")).split(QStringLiteral("\r\n"));
        const QStringList lines = csv.split(QStringLiteral("\r\n"));
        // Comparing line by line first reports the first differing line; the size check after it
        // catches lines added or missing at the end.
        for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QCOMPARE(lines.size(), expected.size());

        // Streamed to a file, the report is the same.
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("r.csv"));
        // G_ExportReport streams to the file instead of writing a finished document; its file must
        // equal the CSV text exactly.
        QVERIFY(G_ExportReport(chosen, tables, QDate(2026, 3, 1), QDate(2026, 3, 14), formOf(chosen), ReportFormat::Csv, path, PrintedAt));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), csv);
    }

    // The time card runs over two pages per employee: what a reader sees on each page,
    // streamed page by page or written from the whole report.
    void pdfPages_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("streamed") << true;
        QTest::newRow("whole report") << false;
    }
    void pdfPages()
    {
        QFETCH(bool, streamed);
        // A missing tool fails the test rather than skipping it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils, see scripts/deps) is missing");
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = goldenRun(0);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("r.pdf"));
        if (streamed)
            QVERIFY(G_ExportReport(ReportLayout::TimeCard, tables, QDate(2026, 3, 1), QDate(2026, 3, 14), QStringLiteral("frmReport0"),
                                   ReportFormat::Pdf, path, PrintedAt));
        else
            QVERIFY(G_WriteReportPdf(G_BuildReport(ReportLayout::TimeCard, tables, QDate(2026, 3, 1), QDate(2026, 3, 14), QStringLiteral("frmReport0")),
                                     path, PrintedAt));
        const QStringList pages = pdfTexts(path);
        // Pages are joined with form feeds for the reference and split back the same way.
        writeGolden(QStringLiteral("timecard.pdf.txt"), pages.join(QLatin1Char('\f')));
        const QStringList expected = golden(QStringLiteral("timecard.pdf.txt")).split(QLatin1Char('\f'));
        // Both data rows compare against one reference, so streamed and whole-document writing
        // must paginate alike.
        QCOMPARE(pages.size(), expected.size());
        for (int page = 0; page < pages.size(); ++page)
            QCOMPARE(pages.at(page), expected.at(page));
        // Names are whole, and a continued employee's page starts with the employee.
        QVERIFY(pages.first().contains(QStringLiteral("Bob")));
        // Employee 112 continues on the second page, which opens with that employee's name line;
        // the third page holds 305's full quoted name and the fourth continues that employee.
        QVERIFY(pages.at(1).startsWith(QStringLiteral("Name: Bob Employee: 112")));
        QVERIFY(pages.at(2).contains(QStringLiteral("Annabelle Fitzgerald-Okonkwo, \"the boss\"")));
        QVERIFY(pages.at(3).startsWith(QStringLiteral("Name: Annabelle")));
    }

    void pagination_data()
    {
        QTest::addColumn<bool>("byEmployee");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("pages"); // line numbers per page, six slots a page
        // Each row gives whether groups are employees, line codes as in linesOf, and the expected
        // pages. Here the second column heads (5) cannot close page one without their detail, so
        // page one holds 0 to 4 and page two repeats the group header 0 before 5 and 6.
        QTest::newRow("heads move on with their line") << true << "G C D D D C D" << "0 1 2 3 4 | 0 5 6";
        QTest::newRow("a continued employee repeats header and heads") << true << "G B C D D D D D D" << "0 1 2 3 4 5 | 0 1 2 6 7 8";
        QTest::newRow("units go with their heads") << true << "G C U D D D D" << "0 1 2 3 4 5 | 0 1 2 6";
        // Totals stay with their day: page two repeats G, B and C (1 2 3) but not the title, and
        // page three repeats G and B with the latest column heads 6 before the totals 8.
        QTest::newRow("totals of a continued day") << true << "T G B C D S C D S" << "0 1 2 3 4 | 1 2 3 5 6 7 | 1 2 6 8";
        QTest::newRow("a new employee on a new page") << true << "G C D *G C D" << "0 1 2 | 3 4 5";
        // Without employee groups only column heads and units (1 2) repeat; department headers do
        // not.
        QTest::newRow("general: heads and units, not departments") << false << "T C U G D D G D D" << "0 1 2 3 4 | 1 2 5 6 7 8";
        QTest::newRow("an empty report has one page") << true << "" << "";
    }
    void pagination()
    {
        QFETCH(bool, byEmployee);
        QFETCH(QString, lines);
        QFETCH(QString, pages);
        ReportFrame frame;
        frame.groupsByEmployee = byEmployee;
        PageRecorder recorder;
        // Six line slots a page; the recorder receives every page start and placed line.
        ReportPaginator paginator(frame, 6, recorder);
        const QList<ReportLine> list = linesOf(lines);
        for (int i = 0; i < list.size(); ++i)
            QVERIFY(paginator.add(list.at(i), i));
        // finish() must follow the last add before the recorded text is read.
        QVERIFY(paginator.finish());
        QCOMPARE(recorder.text(), pages);
    }

    // Figures are written without the general formatter when that changes nothing.
    void generalNumberMatchesTheGeneralFormat_data()
    {
        // The lists hold hundredths from -2000 to 2000 in steps of 0.07, the same rounded with
        // G_RoundTo2, running sums of rounded figures and those sums times 60, and assorted
        // fractions and large values.
        QTest::addColumn<QList<double>>("values");
        QList<double> divided, multiplied, sums, others;
        for (int i = -200000; i <= 200000; i += 7) {
            divided << i / 100.0;
            multiplied << G_RoundTo2(i * 0.01);
        }
        double total = 0;
        for (int i = 0; i < 5000; ++i) {
            total += G_RoundTo2((i % 97) * 0.0833);
            sums << total << total * 60;
        }
        for (int i = 1; i < 3000; ++i)
            others << i / 3.0 << i * 1.1 << (i * 0.25 + 0.5 * 1.5) * 12.5 << 1e9 + i * 0.01 << i * 1e-5 << -i / 7.0 << 1e14 + i;
        QTest::newRow("hundredths divided") << divided;
        QTest::newRow("hundredths rounded") << multiplied;
        QTest::newRow("running totals") << sums;
        QTest::newRow("other figures") << others;
    }
    void generalNumberMatchesTheGeneralFormat()
    {
        QFETCH(QList<double>, values);
        for (const double value : values) {
            // Zero is left out of the comparison; every other value must print exactly as 'g' with
            // 15 significant digits.
            if (value != 0)
                QCOMPARE(MemTable::generalNumber(value), QString::number(value, 'g', 15));
        }
    }

    // The shift daily summary's counts are figures (numbers in a workbook), like its hours.
    void summaryCountsAreFigures()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportDocument doc = G_BuildReport(ReportLayout::ShiftDaily, goldenRun(1), QDate(), QDate(), QStringLiteral("frmReport1"));
        QStringList counts;
        for (int i = 0; i < doc.lineCount(); ++i) {
            const ReportLine line = doc.line(i);
            // Only the two count lines are read; each holds labels in even columns and a figure in
            // the odd column after each, 1, 3, 5 and 7.
            if (line.text(0) == QLatin1String("T&A Day") || line.text(0) == QLatin1String("Absence Day")) {
                for (int c = 1; c < 8; c += 2) {
                    // Each figure must be a number cell; a failure names the label beside it.
                    QVERIFY2(line.cells.at(c).isNumber, qPrintable(line.text(c - 1)));
                    counts << line.text(c);
                }
            }
        }
        // Sixteen values come from four matching lines of four figures each.
        QCOMPARE(counts, (QStringList{"7", "6", "30", "0", "2", "0.1", "0.5", "3", "7", "10.2", "315", "12", "1", "0.17", "5.25", "8"}));
    }

    // Counts are number cells of the workbook.
    void xlsxCounts()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QFAIL("unzip (see scripts/deps) is missing");
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        QTemporaryDir out;
        const QString summary = out.filePath(QStringLiteral("summary.xlsx"));
        QVERIFY(G_ExportReport(ReportLayout::ShiftDaily, goldenRun(1), QDate(2026, 3, 1), QDate(2026, 3, 8), QStringLiteral("frmReport1"),
                               ReportFormat::Xlsx, summary, PrintedAt));
        const QString sheet = xlsxPart(summary, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The labels are escaped as they appear in the sheet XML. The pattern finds the label's
        // inline-string cell followed by a column-B cell, with or without a style, holding the
        // count as a <v> value, the form a number cell takes rather than an inline string.
        for (const auto &[label, count] : {std::pair{"T&amp;A Day", "7"}, std::pair{"Absence Day", "2"}}) {
            const QRegularExpression cell(QStringLiteral("<t>%1</t></is></c><c r=\"B\\d+\"( s=\"\\d+\")?><v>%2</v>")
                                              .arg(QString::fromLatin1(label), QString::fromLatin1(count)));
            QVERIFY2(cell.match(sheet).hasMatch(), label);
        }
    }

    // A report longer than a worksheet goes on over more of them.
    void xlsxSheets()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QFAIL("unzip (see scripts/deps) is missing");
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        QTemporaryDir out;
        const ReportDocument doc = G_BuildReport(ReportLayout::Daily, goldenRun(0), QDate(2026, 3, 1), QDate(2026, 3, 14), QStringLiteral("frmReport0"));
        const QString longer = out.filePath(QStringLiteral("long.xlsx"));
        XlsxReportWriter writer(longer);
        // Small sheet sizes force splits: the checks show the first sheet stops at row 40, the
        // second holds the rest of the first employee through the last day and none of the next,
        // and the third starts with that next employee.
        writer.setSheetRows(5, 40); // Bob fills 46 rows, Annabelle 45
        QVERIFY(doc.writeTo(writer));
        const QString first = xlsxPart(longer, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QString second = xlsxPart(longer, QStringLiteral("xl/worksheets/sheet2.xml"));
        const QString third = xlsxPart(longer, QStringLiteral("xl/worksheets/sheet3.xml"));
        QVERIFY(first.contains(QStringLiteral("<t>Bob</t>")) && first.contains(QStringLiteral("r=\"A40\"")) && !first.contains(QStringLiteral("r=\"A41\"")));
        QVERIFY(second.contains(QStringLiteral("2026-03-14Sat")) && second.contains(QStringLiteral("r=\"A6\"")) && !second.contains(QStringLiteral("Annabelle")));
        // The next employee starts the third worksheet.
        QVERIFY(third.left(third.indexOf(QStringLiteral("</row>"))).contains(QStringLiteral("Annabelle")));
    }

    void translatedTextsOnEveryEmployee()
    {
        TestHome home;
        // A UTF-16 language file overrides, for frmReport0, a name label and the two words of the
        // period line.
        home.writeFile(QStringLiteral("Languages/English.lng"),
                       TestHome::utf16(QStringLiteral("[frmReport0_frprt1]\r\nMemo10=Nom:\r\n[frmReport0_frprt4]\r\nMemo40=Du\r\nMemo41=au\r\n")));
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(0);
        const QString daily = G_ReportToCsv(G_BuildReport(ReportLayout::Daily, tables, QDate(), QDate(), QStringLiteral("frmReport0")));
        // Both employees get the translated label and neither keeps the default, so texts reach
        // every employee block, not only the first.
        QCOMPARE(daily.count(QStringLiteral("Nom:,")), 2);
        QCOMPARE(daily.count(QStringLiteral("Name:")), 0);
        const QString payroll = G_ReportToCsv(G_BuildReport(ReportLayout::Payroll, tables, QDate(2026, 3, 1), QDate(2026, 3, 7), QStringLiteral("frmReport0")));
        QVERIFY(payroll.contains(QStringLiteral("Du 2026-03-01 au 2026-03-07")));
    }

    void workingTablesAsCsv()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(0);
        const QStringList users = G_TableToCsv(tables.MemUser).split(QStringLiteral("\r\n"));
        // MemUser's column order, written by G_TableToCsv as the head line.
        QCOMPARE(users.at(0), QStringLiteral("UserCode,Name,DeptId,ClassId,DeptName,Pay,ClassName"));
        // Employee 2 comes before 1, and department 0 takes the company name.
        QCOMPARE(users.at(1), QStringLiteral("2,Bob,0,1,Morla,10,Std"));
        // The comma and quotes force quoting, with the inner quotes doubled.
        QCOMPARE(users.at(2), QStringLiteral("1,\"Ann, \"\"the boss\"\"\",1,1,Sales,20,Std"));
        const QStringList details = G_TableToCsv(tables.MemUClass).split(QStringLiteral("\r\n"));
        // The manual punch's detail row: 13:00 to 18:10 is 310 minutes, shown as 5.17 hours.
        QVERIFY(details.contains(QStringLiteral("1,1,2026-03-02,Mon,13:00,18:10,Manual,,late card,,5.17,4,1,1,110")));
    }

    void everyLayoutWritesEveryFormat_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("salaryType");
        for (const char *name : {"daily", "timecard", "weekly", "payroll"})
            QTest::newRow(name) << QString::fromLatin1(name) << 0;
        for (const char *name : {"general", "shiftdaily"})
            QTest::newRow(name) << QString::fromLatin1(name) << 1;
    }
    void everyLayoutWritesEveryFormat()
    {
        QFETCH(QString, layout);
        QFETCH(int, salaryType);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(salaryType);
        const ReportDocument doc = G_BuildReport(*G_LayoutFromName(layout), tables, QDate(2026, 3, 1), QDate(2026, 3, 7),
                                                 salaryType == 1 ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0"));
        // Every layout must give more than three lines, and each line a cell for every column.
        QVERIFY(doc.lineCount() > 3);
        for (int i = 0; i < doc.lineCount(); ++i)
            QCOMPARE(doc.line(i).cells.size(), doc.columnCount());
        QTemporaryDir out;
        QVERIFY(G_WriteReportPdf(doc, out.filePath(QStringLiteral("r.pdf")), PrintedAt));
        QVERIFY(G_WriteReportXlsx(doc, out.filePath(QStringLiteral("r.xlsx"))));
        QFile pdf(out.filePath(QStringLiteral("r.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The files are checked only by their leading bytes: %PDF- for the PDF and PK for the zip
        // container of the xlsx.
        QVERIFY(pdf.read(5) == "%PDF-");
        QFile xlsx(out.filePath(QStringLiteral("r.xlsx")));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QVERIFY(xlsx.read(2) == "PK"); // a zip container
    }

    void shiftGeneralReport()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(1);
        const ReportDocument doc = G_BuildReport(ReportLayout::General, tables, QDate(), QDate(), QStringLiteral("frmReport1"));
        const QStringList csv = G_ReportToCsv(doc).split(QStringLiteral("\r\n"));
        // Padding commas make each CSV line as wide as the report's eleven columns.
        QCOMPARE(csv.at(0), QStringLiteral("Employee T&A General Report,,,,,,,,,,"));
        // The group line for department 0 shows the company name.
        QCOMPARE(csv.at(3), QStringLiteral("Morla,,,,,,,,,,"));
        // Bob: five working days, one worked; late 0.33, early 1, work 7.67 - 1.
        QCOMPARE(csv.at(4), QStringLiteral("2,Bob,5,1,4,0.33,1,0,0,0,6.67"));
    }
};

// QTEST_MAIN rather than the GUI-less variant used by the calendar tests, so these run with a GUI
// application object.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
