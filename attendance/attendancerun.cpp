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

quint32 AttendanceRun::clockText(qint64 secs, TextPool &texts)
{
    const auto minute = static_cast<int>((((secs % 86400) + 86400) % 86400) / 60);
    quint32 &id = m_clockTexts[minute];
    if (id == 0)
        id = texts.intern(hhmm(secs));
    return id;
}

quint32 AttendanceRun::weekText(int week, TextPool &texts)
{
    while (m_weekTexts.size() <= week)
        m_weekTexts.append(texts.intern(QString::number(m_weekTexts.size())));
    return m_weekTexts.at(week);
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
    m_interrupt = false;
    m_interrupted = false;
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
    MemTable &users = tables.MemUser;
    MemTable &dayTable = tables.MemTemp;
    TextPool &texts = tables.MemUser.pool();
    const quint32 firstDayName = texts.intern(G_List(9).value(weekStart()));
    QList<quint32> dayTexts;
    QList<quint32> dayNames;
    QList<quint32> holidayNames;
    for (const PeriodDay &day : days) {
        dayTexts << texts.intern(day.text);
        dayNames << texts.intern(day.name);
        holidayNames << texts.intern(day.holiday);
    }
    m_clockTexts.fill(0, 24 * 60);
    m_weekTexts.clear();
    QList<Punch> punches;
    // One statement for every employee's punches, prepared once.
    QSqlQuery punchQuery(DM->con1());
    punchQuery.setForwardOnly(true);
    punchQuery.prepare(QStringLiteral("Select * from checkinout where userid = :userid and checktime >= :dtfr and checktime < :dtto order by checktime"));
    punchQuery.bindValue(1, DateTimeValue::fromDate(from).toDbText());
    punchQuery.bindValue(2, DateTimeValue::fromDate(before).toDbText());

    users.reserve(static_cast<int>(employees.size()));
    dayTable.reserve(static_cast<int>(employees.size() * days.size()));
    tables.MemUClass.reserve(static_cast<int>(employees.size() * days.size())); // at least a row a day
    for (int e = 0; e < employees.size(); ++e) {
        const ReportEmployee &employee = employees.at(e);
        const QSqlRecord *rule = m_rules.ruleFor(employee.classId);
        const quint32 userCode = texts.intern(QString::number(employee.userCode));
        const int userRow = users.append();
        users.setTextId(userRow, UserField::UserCode, userCode);
        users.setText(userRow, UserField::Name, employee.name);
        users.setText(userRow, UserField::DeptId, QString::number(employee.deptId));
        users.setText(userRow, UserField::ClassId, QString::number(employee.classId));
        users.setText(userRow, UserField::DeptName, G_DeptNameOf(QString::number(employee.deptId)));
        users.setNumber(userRow, UserField::Pay, employee.pay);
        if (rule)
            users.setText(userRow, UserField::ClassName, rule->value(QStringLiteral("ClassName")).toString());
        if (!readPunches(punchQuery, employee.userCode, punches, error))
            return false;

        const HourlyRule hourly = hourlyRule(rule);
        const ShiftRule shift = shiftRule(rule);
        const QList<LeavePeriod> leaves = m_leaves.value(employee.userCode);
        int leaveCursor = 0;

        // An employee without a time-card rule rests every day.
        const int mask = rule ? rule->value(QStringLiteral("WeekDay")).toInt() : (m_shift ? 0 : 255);
        int week = days.isEmpty() || days.first().firstOfWeek ? 0 : 1;
        double weekHours = 0;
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
            if (mask & (1 << day.weekday))
                dayTable.setTextId(dayRow, DayField::RestDay, firstDayName);
            if (!day.holiday.isNull()) {
                dayTable.setTextId(dayRow, DayField::HoliDay, holidayNames.at(d));
                dayTable.setTextId(dayRow, DayField::RestDay, holidayNames.at(d));
            }
            const DayTexts shared{userCode, dayTexts.at(d), dayNames.at(d)};
            if (m_shift) {
                while (leaveCursor < leaves.size() && leaves.at(leaveCursor).endSecs < day.startSecs)
                    ++leaveCursor;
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
                hourlyDay(employee, hourly, day, shared, dayRow, week, punches, next, weekHours, tables);
            }
        }
        if (progress)
            progress(static_cast<int>(std::ceil((e + 1) * 100.0 / employees.size())));
        if (m_interrupt) {
            m_interrupted = true;
            return false;
        }
    }
    return true;
}
