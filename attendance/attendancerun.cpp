/*
 * Runs the attendance calculation. run() loads the rules, the holidays and, for shift pay, the
 * leave, then builds the period's shared day facts once and walks the employees in order. For each
 * employee it appends one user row and one day row per period day, reads that employee's punches
 * through one prepared statement, and hands each day to hourlyDay or shiftDay. A punch cursor
 * `next` carries over from day to day. Day texts, clock texts and week numbers are interned in the
 * tables' pool and cached, so repeated rows store only ids.
 */
#include "attendancerun.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "periodpunches.h"
#include "punchesandleave.h"

#include <QSet>
#include <QVariant>

#include <cmath>

namespace {

// Builds the facts every employee's day row shares, so each date's text, weekday and holiday are
// worked out once per run rather than once per employee.
QList<PeriodDay> periodDays(const QDate &from, int count, const HolidayCalendar &holidays, const AttendanceInputs &inputs)
{
    QList<PeriodDay> days;
    for (int d = 0; d < count; ++d) {
        PeriodDay day;
        day.date = from.addDays(d);
        day.text = G_DateToText(1, DateTimeValue::fromDate(day.date));
        // QDate numbers Monday 1 to Sunday 7; % 7 turns Sunday into 0 so the value matches
        // dayNames and the week-start setting.
        day.weekday = day.date.dayOfWeek() % 7;
        day.name = inputs.dayNames.value(day.weekday);
        day.firstOfWeek = day.weekday == inputs.firstWeekday();
        day.holiday = holidays.holidayOn(day.date);
        day.startSecs = AttendanceRun::dayStart(day.date);
        // A day spans 86400 whole seconds; endSecs is the next day's start and marks where a day's
        // punches stop.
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

// The kind of calculation is fixed here from the salary type, so one run object always computes
// the same kind.
AttendanceRun::AttendanceRun(AttendanceInputs inputs)
    : m_inputs(std::move(inputs))
    , m_shift(m_inputs.salaryType == 1)
{
}

qint64 AttendanceRun::dayStart(const QDate &day)
{
    // Whole seconds on the DateTimeValue scale, the same scale readLeaves uses for leave ends, so
    // the two compare directly.
    return DateTimeValue::fromDate(day).msecs() / 1000;
}

QString AttendanceRun::hhmm(qint64 secs)
{
    // Wraps to the time of day, negative seconds included: -60 gives ((-60 % 86400) + 86400) %
    // 86400 = 86340, which prints as 23:59.
    const qint64 ofDay = ((secs % 86400) + 86400) % 86400;
    const int h = static_cast<int>(ofDay / 3600);
    const int m = static_cast<int>(ofDay / 60 % 60);
    // Hours stay within 0..23 and minutes within 0..59, so two digits per part always suffice.
    const QChar text[] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), QLatin1Char(':'), QChar(u'0' + m / 10), QChar(u'0' + m % 10)};
    return QString(text, 5);
}

quint32 AttendanceRun::clockText(qint64 secs, TextPool &texts)
{
    // The cache is keyed by minute of day, 0..1439; run() fills m_clockTexts with 1440 zeros
    // first, and 0 means the text is not made yet.
    const auto minute = static_cast<int>((((secs % 86400) + 86400) % 86400) / 60);
    quint32 &id = m_clockTexts[minute];
    if (id == 0)
        id = texts.intern(hhmm(secs));
    return id;
}

quint32 AttendanceRun::weekText(int week, TextPool &texts)
{
    // Grows the cache up to the asked week, interning each index as its decimal text, so week n
    // maps to the text of n.
    while (m_weekTexts.size() <= week)
        m_weekTexts.append(texts.intern(QString::number(m_weekTexts.size())));
    return m_weekTexts.at(week);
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
    // The rows are converted whatever the result, so *employees holds whatever rows list() left.
    const DbResult result = Employees(std::move(db)).list(employeeFilter(deptId, name), &rows);
    *employees = ReportEmployee::from(rows);
    return result;
}

// All leave of the listed employees in one pass, in the order each employee's is read.
DbResult AttendanceRun::readLeaves(const QList<ReportEmployee> &employees)
{
    // Cleared first so no leave from an earlier run survives a failed read.
    m_leaves.clear();
    // The query reads all leave; only rows of the listed employees are kept, matched by user id.
    QSet<qint64> wanted;
    for (const ReportEmployee &e : employees)
        wanted.insert(e.userCode);
    QList<LeaveRow> leave;
    const DbResult result = PunchesAndLeave(m_inputs.db).leaveForCalculation(&leave);
    // Each employee's list keeps the query's order; run() walks it with a cursor that only moves
    // forward past leave ending before the day.
    for (const LeaveRow &row : std::as_const(leave)) {
        if (wanted.contains(row.userId))
            m_leaves[row.userId].append({row.id, row.end.msecs() / 1000, row.begin.date(), row.end.date(), row.leaveClass, row.hours});
    }
    return result;
}

DbResult AttendanceRun::run(const QList<ReportEmployee> &employees, const QDate &from, const QDate &to, ReportTables &tables,
                            const std::function<void(int)> &progress)
{
    // Reset on every call so an interruption asked during an earlier run does not stop this one.
    m_interrupt = false;
    m_interrupted = false;
    // An empty range returns a default result and leaves the tables untouched.
    if (from > to)
        return DbResult();
    // Fresh tables of the matching layout; from here on a failure leaves them partly filled.
    tables = ReportTables::forSalaryType(m_shift ? 1 : 0);
    // The injected clock is used when set; only its year is used, for yearly holidays.
    const QDate today = m_inputs.today ? m_inputs.today() : QDate::currentDate();
    // Each load runs only after the previous one succeeded; leave is read only for shift rules.
    DbResult result = m_rules.load(m_inputs.db, m_shift ? 1 : 0);
    if (result)
        result = m_holidays.load(m_inputs.db, today.year());
    if (result && m_shift)
        result = readLeaves(employees);
    if (!result)
        return result;
    // Shift runs stop before `to`, hourly runs include it: from the 1st to the 7th gives 6 shift
    // days or 7 hourly days.
    const int dayCount = m_shift ? static_cast<int>(from.daysTo(to)) : static_cast<int>(from.daysTo(to)) + 1;
    // Exclusive end of the punch read, matching the day count: the 7th for shift, the 8th for
    // hourly.
    const QDate before = m_shift ? to : to.addDays(1);
    const QList<PeriodDay> days = periodDays(from, dayCount, m_holidays, m_inputs);
    MemTable &users = tables.MemUser;
    MemTable &dayTable = tables.MemTemp;
    TextPool &texts = tables.MemUser.pool();
    // Interned once; day rows use it both as the FirstDay mark and as the RestDay mark of regular
    // rest days.
    const quint32 firstDayName = texts.intern(m_inputs.dayNames.value(m_inputs.firstWeekday()));
    QList<quint32> dayTexts;
    QList<quint32> dayNames;
    QList<quint32> holidayNames;
    for (const PeriodDay &day : days) {
        dayTexts << texts.intern(day.text);
        dayNames << texts.intern(day.name);
        holidayNames << texts.intern(day.holiday);
    }
    // 1440 zero slots, one per minute of a day, since the pool is new for this run.
    m_clockTexts.fill(0, 24 * 60);
    m_weekTexts.clear();
    // Reused for every employee and cleared before each read.
    QList<Punch> punches;
    // One statement for every employee's punches, prepared once.
    PeriodPunches periodPunches(m_inputs.db, from, before);

    users.reserve(static_cast<int>(employees.size()));
    dayTable.reserve(static_cast<int>(employees.size() * days.size()));
    tables.MemUClass.reserve(static_cast<int>(employees.size() * days.size())); // at least a row a day
    for (int e = 0; e < employees.size(); ++e) {
        const ReportEmployee &employee = employees.at(e);
        // A null rule is allowed: hourlyRule and shiftRule return defaults for it and the rest-day
        // mask falls back.
        const QSqlRecord *rule = m_rules.ruleFor(employee.classId);
        const quint32 userCode = texts.intern(QString::number(employee.userCode));
        const int userRow = users.append();
        users.setTextId(userRow, UserField::UserCode, userCode);
        users.setText(userRow, UserField::Name, employee.name);
        users.setText(userRow, UserField::DeptId, QString::number(employee.deptId));
        users.setText(userRow, UserField::ClassId, QString::number(employee.classId));
        users.setText(userRow, UserField::DeptName, m_inputs.departmentName(employee.deptId));
        users.setNumber(userRow, UserField::Pay, employee.pay);
        if (rule)
            users.setText(userRow, UserField::ClassName, rule->value(QStringLiteral("ClassName")).toString());
        punches.clear();
        // Collects the employee's punches from `from` up to `before`; the day loops take them in
        // list order through `next`.
        result = periodPunches.read(employee.userCode, [&punches](qint64 secs, int sensorId, const QString &reason) {
            punches.append({secs, sensorId, reason});
        });
        // A read failure stops the run; rows already appended for this employee stay in the
        // tables.
        if (!result)
            return result;

        const HourlyRule hourly = hourlyRule(rule);
        const ShiftRule shift = shiftRule(rule);
        // An employee without leave gets an empty list, as does every employee in an hourly run,
        // since readLeaves is skipped there.
        const QList<LeavePeriod> leaves = m_leaves.value(employee.userCode);
        int leaveCursor = 0;

        // An employee without a time-card rule rests every day.
        const int mask = rule ? rule->value(QStringLiteral("WeekDay")).toInt() : (m_shift ? 0 : 255);
        // Weeks count from 1: a period starting on the first weekday gets 1 from the ++ on that
        // day; otherwise the partial first week is 1 and the next week start makes it 2.
        int week = days.isEmpty() || days.first().firstOfWeek ? 0 : 1;
        // Reset at each week start and carried across a week's days, so weekly overtime can build
        // up.
        double weekHours = 0;
        // Index of the first punch not yet taken; it only moves forward across the days.
        int next = 0;
        for (int d = 0; d < days.size(); ++d) {
            const PeriodDay &day = days.at(d);
            const int dayRow = dayTable.append();
            dayTable.setTextId(dayRow, DayField::UserCode, userCode);
            dayTable.setTextId(dayRow, DayField::Udate, dayTexts.at(d));
            if (day.firstOfWeek) {
                ++week;
                weekHours = 0;
                dayTable.setTextId(dayRow, DayField::FirstDay, firstDayName);
            }
            dayTable.setTextId(dayRow, DayField::Weekday, dayNames.at(d));
            // Bit n marks weekday n (0 Sunday) as a rest day: 255 sets all seven, 0 none, and 65
            // marks Sunday and Saturday.
            if (mask & (1 << day.weekday))
                dayTable.setTextId(dayRow, DayField::RestDay, firstDayName);
            // A holiday sets the rest mark to its name, replacing the weekday mark.
            if (!day.holiday.isNull()) {
                dayTable.setTextId(dayRow, DayField::HoliDay, holidayNames.at(d));
                dayTable.setTextId(dayRow, DayField::RestDay, holidayNames.at(d));
            }
            const DayTexts shared{userCode, dayTexts.at(d), dayNames.at(d)};
            if (m_shift) {
                // Leave ending before this day is skipped for good; days only move forward, so the
                // cursor never moves back.
                while (leaveCursor < leaves.size() && leaves.at(leaveCursor).endSecs < day.startSecs)
                    ++leaveCursor;
                // Only the leave at the cursor is checked, so at most one leave is recorded per
                // day.
                if (leaveCursor < leaves.size()) {
                    const LeavePeriod &leave = leaves.at(leaveCursor);
                    if (leave.firstDay <= day.date && day.date <= leave.lastDay) {
                        dayTable.setText(dayRow, DayField::LeaveClass, QString::number(leave.classId));
                        // The leave's own first day carries its hours, so a leave counts
                        // once however the days are split into report periods.
                        if (day.date == leave.firstDay)
                            dayTable.setNumber(dayRow, DayField::LeaveTime, leave.hours);
                    }
                }
                shiftDay(shift, day, shared, userRow, dayRow, week, punches, next, tables);
            } else {
                // weekHours is passed by reference so the overtime threshold sees the hours of
                // earlier days of the week.
                hourlyDay(employee, hourly, day, shared, dayRow, week, punches, next, weekHours, tables);
            }
        }
        if (progress)
            progress(static_cast<int>(std::ceil((e + 1) * 100.0 / employees.size())));
        // Checked only between employees, so a stopped run leaves whole employees in the tables
        // and returns a failure.
        if (m_interrupt) {
            m_interrupted = true;
            return DbResult::failed(QStringLiteral("the run was cancelled"));
        }
    }
    // Holds the result of the last punch read.
    return result;
}
