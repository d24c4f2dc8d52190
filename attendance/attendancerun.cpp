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

int weekStart()
{
    return G_WeekStart >= 0 && G_WeekStart <= 6 ? G_WeekStart : 0;
}

// Field positions of the working tables (see ReportTables).
namespace User {
constexpr int UserCode = 0, Name = 1, DeptId = 2, ClassId = 3, DeptName = 4, Pay = 5, ClassName = 6;
}
namespace Day {
constexpr int UserCode = 0, Udate = 1, Weekday = 2, FirstDay = 3, RestDay = 4, HoliDay = 5, LeaveClass = 8, LeaveTime = 9;
}

QList<PeriodDay> periodDays(const QDate &from, int count, const HolidayCalendar &holidays)
{
    QList<PeriodDay> days;
    for (int d = 0; d < count; ++d) {
        PeriodDay day;
        day.date = from.addDays(d);
        day.text = G_DateToText(1, DateTimeValue::fromDate(day.date));
        day.weekday = day.date.dayOfWeek() % 7;
        day.name = G_List(9).value(day.weekday);
        day.firstOfWeek = day.weekday == weekStart();
        day.holiday = holidays.holidayOn(day.date);
        day.startSecs = AttendanceRun::dayStart(day.date);
        day.endSecs = day.startSecs + 86400;
        days << day;
    }
    return days;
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

QString AttendanceRun::hhmm(qint64 secs)
{
    const qint64 ofDay = ((secs % 86400) + 86400) % 86400;
    const int h = static_cast<int>(ofDay / 3600);
    const int m = static_cast<int>(ofDay / 60 % 60);
    const QChar text[] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), QLatin1Char(':'), QChar(u'0' + m / 10), QChar(u'0' + m % 10)};
    return QString(text, 5);
}

QSqlQuery AttendanceRun::employeeQuery(qint64 deptId, const QString &name)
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
    return q;
}

QList<ReportEmployee> AttendanceRun::employees(qint64 deptId, const QString &name)
{
    QSqlQuery q = employeeQuery(deptId, name);
    QList<ReportEmployee> list;
    while (q.next())
        list.append({q.value(1).toLongLong(), q.value(2).toString(), q.value(4).toLongLong(), q.value(7).toLongLong(), q.value(10).toDouble()});
    return list;
}

bool AttendanceRun::readPunches(QSqlQuery &q, qint64 userCode, QList<Punch> &punches, QString *error)
{
    punches.clear();
    q.bindValue(0, userCode);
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

// All leave of the listed employees in one pass, in the order each employee's is read.
bool AttendanceRun::readLeaves(const QList<ReportEmployee> &employees, QString *error)
{
    m_leaves.clear();
    QSet<qint64> wanted;
    for (const ReportEmployee &e : employees)
        wanted.insert(e.userCode);
    QSqlQuery q(DM->con1());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("Select * from userleave order by userid, begintime"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        const qint64 user = q.value(QStringLiteral("Userid")).toLongLong();
        if (!wanted.contains(user))
            continue;
        const auto begin = DateTimeValue::fromDbText(q.value(QStringLiteral("BeginTime")).toString());
        const auto end = DateTimeValue::fromDbText(q.value(QStringLiteral("EndTime")).toString());
        if (!begin || !end)
            continue;
        m_leaves[user].append({q.value(QStringLiteral("id")).toLongLong(), end->msecs() / 1000, begin->date(), end->date(),
                               q.value(QStringLiteral("LeaveClassid")).toInt(), q.value(QStringLiteral("LeaveTime")).toDouble()});
    }
    return true;
}

bool AttendanceRun::run(const QList<ReportEmployee> &employees, const QDate &from, const QDate &to, ReportTables &tables,
                        const std::function<void(int)> &progress, QString *error)
{
    if (from > to)
        return true;
    tables = ReportTables::forSalaryType(m_shift ? 1 : 0);
    if (!m_rules.load(m_shift ? 1 : 0) || !m_holidays.load(QDate::currentDate().year()) || (m_shift && !readLeaves(employees, error))) {
        if (error && error->isEmpty())
            *error = DM->con1().lastError().text();
        return false;
    }
    const int dayCount = m_shift ? static_cast<int>(from.daysTo(to)) : static_cast<int>(from.daysTo(to)) + 1;
    const QDate before = m_shift ? to : to.addDays(1);
    const QList<PeriodDay> days = periodDays(from, dayCount, m_holidays);
    const QString firstDayName = G_List(9).value(weekStart());
    MemTable &users = tables.MemUser;
    MemTable &dayTable = tables.MemTemp;
    QList<Punch> punches;
    // One statement for every employee's punches, prepared once.
    QSqlQuery punchQuery(DM->con1());
    punchQuery.setForwardOnly(true);
    punchQuery.prepare(QStringLiteral("Select * from checkinout where userid = :userid and checktime >= :dtfr and checktime < :dtto order by checktime"));
    punchQuery.bindValue(1, DateTimeValue::fromDate(from).toDbText());
    punchQuery.bindValue(2, DateTimeValue::fromDate(before).toDbText());

    for (int e = 0; e < employees.size(); ++e) {
        const ReportEmployee &employee = employees.at(e);
        const QSqlRecord *rule = m_rules.ruleFor(employee.classId);
        const QString userCode = QString::number(employee.userCode);
        const int userRow = users.append();
        users.set(userRow, User::UserCode, userCode);
        users.set(userRow, User::Name, employee.name);
        users.set(userRow, User::DeptId, QString::number(employee.deptId));
        users.set(userRow, User::ClassId, QString::number(employee.classId));
        users.set(userRow, User::DeptName, G_DeptNameOf(QString::number(employee.deptId)));
        users.set(userRow, User::Pay, employee.pay);
        if (rule)
            users.set(userRow, User::ClassName, rule->value(QStringLiteral("ClassName")).toString());
        if (!readPunches(punchQuery, employee.userCode, punches, error))
            return false;

        const HourlyRule hourly = hourlyRule(rule);
        const ShiftRule shift = shiftRule(rule);
        const QList<LeavePeriod> leaves = m_leaves.value(employee.userCode);
        int leaveCursor = 0;
        QSet<qint64> leavesCarried; // each leave's hours are carried by one day only

        // An employee without a time-card rule rests every day.
        const int mask = rule ? rule->value(QStringLiteral("WeekDay")).toInt() : (m_shift ? 0 : 255);
        int week = days.isEmpty() || days.first().firstOfWeek ? 0 : 1;
        double weekHours = 0;
        int next = 0;
        for (const PeriodDay &day : days) {
            const int dayRow = dayTable.append();
            dayTable.set(dayRow, Day::UserCode, userCode);
            dayTable.set(dayRow, Day::Udate, day.text);
            if (day.firstOfWeek) {
                ++week;
                weekHours = 0;
                dayTable.set(dayRow, Day::FirstDay, firstDayName);
            }
            dayTable.set(dayRow, Day::Weekday, day.name);
            if (mask & (1 << day.weekday))
                dayTable.set(dayRow, Day::RestDay, firstDayName);
            if (!day.holiday.isNull()) {
                dayTable.set(dayRow, Day::HoliDay, day.holiday);
                dayTable.set(dayRow, Day::RestDay, day.holiday);
            }
            if (m_shift) {
                while (leaveCursor < leaves.size() && leaves.at(leaveCursor).endSecs < day.startSecs)
                    ++leaveCursor;
                if (leaveCursor < leaves.size()) {
                    const LeavePeriod &leave = leaves.at(leaveCursor);
                    if (leave.firstDay <= day.date && day.date <= leave.lastDay) {
                        dayTable.set(dayRow, Day::LeaveClass, QString::number(leave.classId));
                        if (!leavesCarried.contains(leave.id)) {
                            leavesCarried.insert(leave.id);
                            dayTable.set(dayRow, Day::LeaveTime, leave.hours);
                        }
                    }
                }
                shiftDay(shift, day, userRow, dayRow, week, punches, next, tables);
            } else {
                hourlyDay(employee, hourly, day, dayRow, week, punches, next, weekHours, tables);
            }
        }
        if (progress)
            progress(static_cast<int>(std::ceil((e + 1) * 100.0 / employees.size())));
    }
    return true;
}
