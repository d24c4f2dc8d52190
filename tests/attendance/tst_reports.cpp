#include "attendancerun.h"
#include "csvwriter.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "reportfunctions.h"
#include "reportlayouts.h"
#include "reportwriters.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two employees, a week of punches, one manual punch; weeks start on Sunday.
ReportTables fixtureRun(int salaryType)
{
    G_DateFormatList = {QStringLiteral("yyyy-MM-dd")};
    G_DateFormatIndex = 0;
    G_ApplyDateFormat();
    G_WeekStart = 0;
    G_CompanyName = QStringLiteral("Morla");
    execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
    QTest::qVerify(G_LoadDepartments().ok(), "G_LoadDepartments()", "", __FILE__, __LINE__); // no return: the caller wants a value
    execSql(QStringLiteral("insert into Scheduled0 (ClassName,WeekDay,OverTimeBl,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                        "values ('Std',65,1,8,1,1.5,15,1)"));
    execSql(QStringLiteral("insert into Scheduled1 (ClassName,WeekDay,OnDuty,OffDuty,BLRTR,RTR,BlInOvertime,InOvertime,BlOutOverTime,OutOverTime,DefaultRules) "
                        "values ('Day',65,'1899-12-30 09:00:00','1899-12-30 18:00:00',1,60,1,15,1,15,1)"));
    execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (1,'Ann, \"the boss\"',1,1,20)"));
    execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (2,'Bob',0,1,10)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 08:00:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 12:00:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid,Reason) values (1,'2026-03-02 13:00:00',-1,'late card')"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 18:10:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (2,'2026-03-03 09:20:00',1)"));
    execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (2,'2026-03-03 17:00:00',1)"));
    ReportTables tables;
    AttendanceInputs inputs = AttendanceInputs::ofProgram();
    inputs.salaryType = salaryType;
    inputs.today = [] { return QDate(2026, 3, 9); };
    QList<ReportEmployee> employees;
    DbResult result = AttendanceRun::employees(DM->con1(), 0, QString(), &employees);
    if (result)
        result = AttendanceRun(inputs).run(employees, QDate(2026, 3, 1), salaryType == 1 ? QDate(2026, 3, 8) : QDate(2026, 3, 7), tables);
    if (!result)
        qWarning() << result.message(); // the comparisons that follow fail
    return tables;
}

QString golden(const QString &name)
{
    QFile file(QStringLiteral(GOLDEN_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void rememberingFunctions()
    {
        ReportFunctions fn;
        QCOMPARE(fn.fr_dateweek(QStringLiteral("2026-03-02Mon")), QStringLiteral("2026-03-02Mon"));
        QCOMPARE(fn.fr_dateweek(QStringLiteral("2026-03-02Mon")), QString()); // the day's later rows
        QCOMPARE(fn.fr_dateweek(QString()), QString());                     // resets
        QCOMPARE(fn.fr_dateweek(QStringLiteral("2026-03-02Mon")), QStringLiteral("2026-03-02Mon"));
        QCOMPARE(fn.fr_weekinc(QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(fn.fr_weekinc(QStringLiteral("1")), QString());
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("08:00"), QStringLiteral("12:00")), QStringLiteral("0"));
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("13:00"), QStringLiteral("17:20")), QStringLiteral("1"));
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("17:30"), QStringLiteral("18:00")), QStringLiteral("0.17"));
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("18:30"), QString()), QStringLiteral("0")); // no out time given
        QCOMPARE(fn.fr_BreakHours(QStringLiteral("19:00"), QStringLiteral("20:00")), QStringLiteral("0")); // nothing remembered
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
        ReportFunctions fn(&tables.MemUser);
        QCOMPARE(fn.fr_GetName(QStringLiteral("2")), QStringLiteral("Bob"));
        QCOMPARE(fn.fr_GetDept(QStringLiteral("1")), QStringLiteral("Sales"));
        QCOMPARE(fn.fr_GetDept(QStringLiteral("9")), QString());
        QCOMPARE(ReportFunctions::fr_GetDeptFId(QStringLiteral("7")), QStringLiteral("Morla"));
        QCOMPARE(ReportFunctions::fr_GetLeave(QStringLiteral("2")).toString(), QStringLiteral("Sick"));
        QVERIFY(!ReportFunctions::fr_GetLeave(QString()).isValid());
        QCOMPARE(ReportFunctions::fr_datetime(0, 1), QString());
        QCOMPARE(ReportFunctions::fr_datetime(36527.5, 7), QStringLiteral("2000-01-02 12:00:00"));
    }

    void goldenCsvOfTheWeeklyReport()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(0);
        const ReportDocument doc = G_BuildReport(ReportLayout::Weekly, tables, QDate(2026, 3, 1), QDate(2026, 3, 7), QStringLiteral("frmReport0"));
        const QString csv = G_ReportToCsv(doc);
        if (qEnvironmentVariableIsSet("PUNCHBOOK_WRITE_GOLDEN"))
            G_WriteTextFile(QStringLiteral(GOLDEN_DIR "/weekly.csv"), csv);
        QCOMPARE(csv, golden(QStringLiteral("weekly.csv")));
    }

    void translatedTextsOnEveryEmployee()
    {
        TestHome home;
        home.writeFile(QStringLiteral("Languages/English.lng"),
                       TestHome::utf16(QStringLiteral("[frmReport0_frprt1]\r\nMemo10=Nom:\r\n[frmReport0_frprt4]\r\nMemo40=Du\r\nMemo41=au\r\n")));
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        const ReportTables tables = fixtureRun(0);
        const QString daily = G_ReportToCsv(G_BuildReport(ReportLayout::Daily, tables, QDate(), QDate(), QStringLiteral("frmReport0")));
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
        QCOMPARE(users.at(0), QStringLiteral("UserCode,Name,DeptId,ClassId,DeptName,Pay,ClassName"));
        QCOMPARE(users.at(1), QStringLiteral("2,Bob,0,1,Morla,10,Std"));
        QCOMPARE(users.at(2), QStringLiteral("1,\"Ann, \"\"the boss\"\"\",1,1,Sales,20,Std"));
        const QStringList details = G_TableToCsv(tables.MemUClass).split(QStringLiteral("\r\n"));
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
        QVERIFY(doc.lines.size() > 3);
        for (const ReportLine &line : doc.lines)
            QCOMPARE(line.cells.size(), doc.columnCount());
        QTemporaryDir out;
        QVERIFY(G_WriteReportPdf(doc, out.filePath(QStringLiteral("r.pdf"))));
        QVERIFY(G_WriteReportXlsx(doc, out.filePath(QStringLiteral("r.xlsx"))));
        QFile pdf(out.filePath(QStringLiteral("r.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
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
        QCOMPARE(csv.at(0), QStringLiteral("Employee T&A General Report,,,,,,,,,,"));
        QCOMPARE(csv.at(3), QStringLiteral("Morla,,,,,,,,,,"));
        // Bob: five working days, one worked; late 0.33, early 1, work 7.67 - 1.
        QCOMPARE(csv.at(4), QStringLiteral("2,Bob,5,1,4,0.33,1,0,0,0,6.67"));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
