// Measures the attendance calculation: a generated month for 1,000 employees with four
// punches a day, hourly and shift, beside the bare punch queries alone (the floor).

#include "apppath.h"
#include "attendancerun.h"
#include "benchdatabase.h"
#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int EmployeeCount = 1000;
const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 31);

bool fill(QString *error)
{
    QSqlDatabase db = DM->con1();
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("insert into Scheduled0 (ClassName,WeekDay,OverTimeBl,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                          "values ('Std',65,1,8,1,1.5,15,1)"));
    q.exec(QStringLiteral("insert into Scheduled1 (ClassName,WeekDay,OnDuty,OffDuty,BLRTR,RTR,BlInOvertime,InOvertime,BlOutOverTime,OutOverTime,DefaultRules) "
                          "values ('Day',65,'1899-12-30 09:00:00','1899-12-30 18:00:00',1,60,1,15,1,15,1)"));
    QSqlQuery user(db);
    user.prepare(QStringLiteral("insert into userinfo (usercode,name,deptid,classid,pay) values (?,?,0,1,12.5)"));
    QSqlQuery punch(db);
    punch.prepare(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (?,?,1)"));
    const int offsets[] = {8 * 3600 + 50 * 60, 12 * 3600, 13 * 3600, 17 * 3600 + 40 * 60};
    for (int e = 1; e <= EmployeeCount; ++e) {
        user.addBindValue(e);
        user.addBindValue(QStringLiteral("Employee %1").arg(e));
        if (!user.exec()) {
            *error = QStringLiteral("could not add employees");
            return false;
        }
        for (QDate day = First; day <= Last; day = day.addDays(1)) {
            for (int i = 0; i < 4; ++i) {
                punch.addBindValue(e);
                punch.addBindValue(DateTimeValue::fromDate(day).addSecs(offsets[i] + (e % 7) * 60).toDbText());
                punch.exec();
            }
        }
    }
    return db.commit();
}

double floorSeconds()
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(DM->con1());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select * from checkinout where userid = :userid and checktime >= :dtfr and checktime < :dtto order by checktime"));
    qint64 rows = 0;
    for (int e = 1; e <= EmployeeCount; ++e) {
        q.bindValue(0, e);
        q.bindValue(1, DateTimeValue::fromDate(First).toDbText());
        q.bindValue(2, DateTimeValue::fromDate(Last.addDays(1)).toDbText());
        q.exec();
        while (q.next())
            rows += q.value(2).toString().size() > 0 ? 1 : 0;
    }
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    G_SetAppPath(home.path());
    G_LoadSettings();
    G_LoadLanguage();
    G_ApplyDateFormat();
    QString error;
    BenchDatabase database(argc, argv);
    TDM dm;
    if (!database.create(&error) || !dm.connectTo(G_DBConnection, &error) || !fill(&error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    if (const DbResult loaded = G_LoadDepartments(); !loaded) {
        fprintf(stderr, "bench: %s\n", qPrintable(loaded.message()));
        return 1;
    }
    printf("%s: %d employees, %d days, 4 punches a day\n", qPrintable(database.engineName()), EmployeeCount, static_cast<int>(First.daysTo(Last)) + 1);
    const double floor = floorSeconds();
    printf("bare punch queries (floor): %8.3f s\n", floor);
    for (const int salaryType : {0, 1}) {
        AttendanceInputs inputs = AttendanceInputs::ofProgram();
        inputs.salaryType = salaryType;
        AttendanceRun run(inputs);
        ReportTables tables;
        QElapsedTimer timer;
        timer.start();
        QList<ReportEmployee> employees;
        DbResult result = AttendanceRun::employees(dm.con1(), 0, QString(), &employees);
        if (result)
            result = run.run(employees, First, salaryType == 1 ? Last.addDays(1) : Last, tables);
        if (!result) {
            fprintf(stderr, "bench: %s\n", qPrintable(result.message()));
            return 1;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        printf("%-6s calculation:         %8.3f s  (%d detail rows)  = %.2f x the floor (goal: at most 2)\n",
               salaryType == 1 ? "shift" : "hourly", seconds, tables.MemUClass.rowCount(), seconds / floor);
    }
    return 0;
}
