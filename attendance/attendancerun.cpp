#include "attendancerun.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "settings.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// A leave of the employee, in whole seconds and days.
struct Leave
{
    qint64 id = 0;
    qint64 endSecs = 0;
    QDate firstDay;
    QDate lastDay;
    int classId = 0;
    double hours = 0;
};

int weekdayIndex(const QDate &day)
{
    return day.dayOfWeek() % 7; // Sunday 0 ... Saturday 6
}

QString dayName(int index)
{
    return G_List(9).value(index);
}

int weekStart()
{
    return G_WeekStart >= 0 && G_WeekStart <= 6 ? G_WeekStart : 0;
}

} // namespace

AttendanceRun::AttendanceRun(int salaryType)
    : m_shift(salaryType == 1)
{
}

qint64 AttendanceRun::dayStart(const QDate &day)
{
    return DateTimeValue::fromDate(day).msecs() / 1000;
}

QList<ReportEmployee> AttendanceRun::employees(qint64 deptId, const QString &name)
{
    QString sql = QStringLiteral("select id,usercode,name,pwd,deptid,cardnum,Opendoor,classid,sex,finger,Pay from userinfo  where 1=1 ");
    if (deptId != 0)
        sql += QStringLiteral(" and Deptid = :deptid");
    if (!name.isEmpty())
        sql += QStringLiteral(" and Name like :name");
    sql += QStringLiteral(" order by deptid, usercode");
    QSqlQuery q(DM->con1());
    q.prepare(sql);
    if (deptId != 0)
        q.bindValue(QStringLiteral(":deptid"), deptId);
    if (!name.isEmpty())
        q.bindValue(QStringLiteral(":name"), QLatin1Char('%') + name + QLatin1Char('%'));
    q.exec();
    QList<ReportEmployee> list;
    while (q.next())
        list.append({q.value(1).toLongLong(), q.value(2).toString(), q.value(4).toLongLong(), q.value(7).toLongLong(), q.value(10).toDouble()});
    return list;
}

bool AttendanceRun::readPunches(qint64 userCode, const QDate &from, const QDate &before, QList<Punch> &punches, QString *error)
{
    punches.clear();
    QSqlQuery q(DM->con1());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select * from checkinout where userid = :userid and checktime >= :dtfr and checktime < :dtto order by checktime"));
    q.bindValue(0, userCode);
    q.bindValue(1, DateTimeValue::fromDate(from).toDbText());
    q.bindValue(2, DateTimeValue::fromDate(before).toDbText());
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    const int timeField = q.record().indexOf(QStringLiteral("CheckTime"));
    const int sensorField = q.record().indexOf(QStringLiteral("Sensorid"));
    const int reasonField = q.record().indexOf(QStringLiteral("Reason"));
    while (q.next()) {
        const auto time = DateTimeValue::fromDbText(q.value(timeField).toString());
        if (!time)
            continue;
        punches.append({time->msecs() / 1000, q.value(sensorField).toInt(), q.value(reasonField).toString()});
    }
    return true;
}

bool AttendanceRun::run(const QList<ReportEmployee> &employees, const QDate &from, const QDate &to, ReportTables &tables,
                        const std::function<void(int)> &progress, QString *error)
{
    if (from > to)
        return true;
    tables = ReportTables::forSalaryType(m_shift ? 1 : 0);
    if (!m_rules.load(m_shift ? 1 : 0) || !m_holidays.load(QDate::currentDate().year())) {
        if (error)
            *error = DM->con1().lastError().text();
        return false;
    }
    const int days = m_shift ? static_cast<int>(from.daysTo(to)) : static_cast<int>(from.daysTo(to)) + 1;
    const QDate before = m_shift ? to : to.addDays(1);
    const QString firstDayName = dayName(weekStart());
    MemTable &users = tables.MemUser;
    MemTable &dayTable = tables.MemTemp;
    QList<Punch> punches;
    QSqlQuery leaveQuery(DM->con1());
    leaveQuery.prepare(QStringLiteral("Select * from userleave where userid = :userid order by begintime"));

    for (int e = 0; e < employees.size(); ++e) {
        const ReportEmployee &employee = employees.at(e);
        const QSqlRecord *rule = m_rules.ruleFor(employee.classId);
        const int userRow = users.append();
        users.set(userRow, QStringLiteral("UserCode"), QString::number(employee.userCode));
        users.set(userRow, QStringLiteral("Name"), employee.name);
        users.set(userRow, QStringLiteral("DeptId"), QString::number(employee.deptId));
        users.set(userRow, QStringLiteral("ClassId"), QString::number(employee.classId));
        users.set(userRow, QStringLiteral("DeptName"), G_DeptNameOf(QString::number(employee.deptId)));
        users.set(userRow, QStringLiteral("Pay"), employee.pay);
        if (rule)
            users.set(userRow, QStringLiteral("ClassName"), rule->value(QStringLiteral("ClassName")).toString());
        if (!readPunches(employee.userCode, from, before, punches, error))
            return false;

        QList<Leave> leaves;
        if (m_shift) {
            leaveQuery.bindValue(0, employee.userCode);
            if (!leaveQuery.exec()) {
                if (error)
                    *error = leaveQuery.lastError().text();
                return false;
            }
            while (leaveQuery.next()) {
                const auto begin = DateTimeValue::fromDbText(leaveQuery.value(QStringLiteral("BeginTime")).toString());
                const auto end = DateTimeValue::fromDbText(leaveQuery.value(QStringLiteral("EndTime")).toString());
                if (!begin || !end)
                    continue;
                leaves.append({leaveQuery.value(QStringLiteral("id")).toLongLong(), end->msecs() / 1000, begin->date(), end->date(),
                               leaveQuery.value(QStringLiteral("LeaveClassid")).toInt(), leaveQuery.value(QStringLiteral("LeaveTime")).toDouble()});
            }
        }
        int leaveCursor = 0;
        QSet<qint64> leavesCarried; // each leave's hours are carried by one day only

        // An employee without a time-card rule rests every day.
        const int mask = rule ? rule->value(QStringLiteral("WeekDay")).toInt() : (m_shift ? 0 : 255);
        int week = weekdayIndex(from) == weekStart() ? 0 : 1;
        double weekHours = 0;
        int next = 0;
        for (int d = 0; d < days; ++d) {
            const QDate day = from.addDays(d);
            const int dayRow = dayTable.append();
            dayTable.set(dayRow, 0, QString::number(employee.userCode));
            dayTable.set(dayRow, 1, G_DateToText(1, DateTimeValue::fromDate(day)));
            if (weekdayIndex(day) == weekStart()) {
                ++week;
                weekHours = 0;
                dayTable.set(dayRow, QStringLiteral("FirstDay"), firstDayName);
            }
            dayTable.set(dayRow, QStringLiteral("Weekday"), dayName(weekdayIndex(day)));
            if (mask & (1 << weekdayIndex(day)))
                dayTable.set(dayRow, QStringLiteral("RestDay"), firstDayName);
            const QString holiday = m_holidays.holidayOn(day);
            if (!holiday.isNull()) {
                dayTable.set(dayRow, QStringLiteral("HoliDay"), holiday);
                dayTable.set(dayRow, QStringLiteral("RestDay"), holiday);
            }
            if (m_shift) {
                const qint64 midnight = dayStart(day);
                while (leaveCursor < leaves.size() && leaves.at(leaveCursor).endSecs < midnight)
                    ++leaveCursor;
                if (leaveCursor < leaves.size()) {
                    const Leave &leave = leaves.at(leaveCursor);
                    if (leave.firstDay <= day && day <= leave.lastDay) {
                        dayTable.set(dayRow, QStringLiteral("LeaveClass"), QString::number(leave.classId));
                        if (!leavesCarried.contains(leave.id)) {
                            leavesCarried.insert(leave.id);
                            dayTable.set(dayRow, QStringLiteral("LeaveTime"), leave.hours);
                        }
                    }
                }
                shiftDay(rule, day, userRow, dayRow, week, punches, next, tables);
            } else {
                hourlyDay(employee, rule, day, dayRow, week, punches, next, weekHours, tables);
            }
        }
        if (progress)
            progress(static_cast<int>(std::ceil((e + 1) * 100.0 / employees.size())));
    }
    return true;
}
