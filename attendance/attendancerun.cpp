#include "attendancerun.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "periodpunches.h"
#include "punchesandleave.h"

#include <QSet>
#include <QVariant>

#include <cmath>

namespace {

// Field positions of the working tables (see ReportTables).
namespace User {
constexpr int UserCode = 0, Name = 1, DeptId = 2, ClassId = 3, DeptName = 4, Pay = 5, ClassName = 6;
}
namespace Day {
constexpr int UserCode = 0, Udate = 1, Weekday = 2, FirstDay = 3, RestDay = 4, HoliDay = 5, LeaveClass = 8, LeaveTime = 9;
}

QList<PeriodDay> periodDays(const QDate &from, int count, const HolidayCalendar &holidays, const AttendanceInputs &inputs)
{
    QList<PeriodDay> days;
    for (int d = 0; d < count; ++d) {
        PeriodDay day;
        day.date = from.addDays(d);
        day.text = G_DateToText(1, DateTimeValue::fromDate(day.date));
        day.weekday = day.date.dayOfWeek() % 7;
        day.name = inputs.dayNames.value(day.weekday);
        day.firstOfWeek = day.weekday == inputs.firstWeekday();
        day.holiday = holidays.holidayOn(day.date);
        day.startSecs = AttendanceRun::dayStart(day.date);
        day.endSecs = day.startSecs + 86400;
        days << day;
    }
    return days;
}

} // namespace

QList<ReportEmployee> ReportEmployee::from(const QList<EmployeeRow> &rows)
{
    QList<ReportEmployee> employees;
    employees.reserve(rows.size());
    for (const EmployeeRow &row : rows)
        employees << from(row);
    return employees;
}

AttendanceRun::AttendanceRun(AttendanceInputs inputs)
    : m_inputs(std::move(inputs))
    , m_shift(m_inputs.salaryType == 1)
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

EmployeeFilter AttendanceRun::employeeFilter(qint64 deptId, const QString &name)
{
    EmployeeFilter filter;
    filter.deptId = deptId;
    filter.text = name;
    filter.byDepartment = true;
    return filter;
}

DbResult AttendanceRun::employees(QSqlDatabase db, qint64 deptId, const QString &name, QList<ReportEmployee> *employees)
{
    QList<EmployeeRow> rows;
    const DbResult result = Employees(std::move(db)).list(employeeFilter(deptId, name), &rows);
    *employees = ReportEmployee::from(rows);
    return result;
}

// All leave of the listed employees in one pass, in the order each employee's is read.
DbResult AttendanceRun::readLeaves(const QList<ReportEmployee> &employees)
{
    m_leaves.clear();
    QSet<qint64> wanted;
    for (const ReportEmployee &e : employees)
        wanted.insert(e.userCode);
    QList<LeaveRow> leave;
    const DbResult result = PunchesAndLeave(m_inputs.db).leaveForCalculation(&leave);
    for (const LeaveRow &row : std::as_const(leave)) {
        if (wanted.contains(row.userId))
            m_leaves[row.userId].append({row.id, row.end.msecs() / 1000, row.begin.date(), row.end.date(), row.leaveClass, row.hours});
    }
    return result;
}

DbResult AttendanceRun::run(const QList<ReportEmployee> &employees, const QDate &from, const QDate &to, ReportTables &tables,
                            const std::function<void(int)> &progress)
{
    if (from > to)
        return DbResult();
    tables = ReportTables::forSalaryType(m_shift ? 1 : 0);
    const QDate today = m_inputs.today ? m_inputs.today() : QDate::currentDate();
    DbResult result = m_rules.load(m_inputs.db, m_shift ? 1 : 0);
    if (result)
        result = m_holidays.load(m_inputs.db, today.year());
    if (result && m_shift)
        result = readLeaves(employees);
    if (!result)
        return result;
    const int dayCount = m_shift ? static_cast<int>(from.daysTo(to)) : static_cast<int>(from.daysTo(to)) + 1;
    const QDate before = m_shift ? to : to.addDays(1);
    const QList<PeriodDay> days = periodDays(from, dayCount, m_holidays, m_inputs);
    const QString firstDayName = m_inputs.dayNames.value(m_inputs.firstWeekday());
    MemTable &users = tables.MemUser;
    MemTable &dayTable = tables.MemTemp;
    QList<Punch> punches;
    // One statement for every employee's punches, prepared once.
    PeriodPunches periodPunches(m_inputs.db, from, before);

    for (int e = 0; e < employees.size(); ++e) {
        const ReportEmployee &employee = employees.at(e);
        const QSqlRecord *rule = m_rules.ruleFor(employee.classId);
        const QString userCode = QString::number(employee.userCode);
        const int userRow = users.append();
        users.set(userRow, User::UserCode, userCode);
        users.set(userRow, User::Name, employee.name);
        users.set(userRow, User::DeptId, QString::number(employee.deptId));
        users.set(userRow, User::ClassId, QString::number(employee.classId));
        users.set(userRow, User::DeptName, m_inputs.departmentName(employee.deptId));
        users.set(userRow, User::Pay, employee.pay);
        if (rule)
            users.set(userRow, User::ClassName, rule->value(QStringLiteral("ClassName")).toString());
        punches.clear();
        result = periodPunches.read(employee.userCode, [&punches](qint64 secs, int sensorId, const QString &reason) {
            punches.append({secs, sensorId, reason});
        });
        if (!result)
            return result;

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
    return result;
}
