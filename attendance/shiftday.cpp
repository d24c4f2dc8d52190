// The shift day calculation: first and last punch against the shift's on- and off-duty times.

#include "attendancerun.h"

#include "datetimevalue.h"
#include "roundclock.h"

#include <QSqlRecord>
#include <QVariant>

namespace {

qint64 timeOfDay(const QVariant &stored)
{
    const auto value = DateTimeValue::fromDbText(stored.toString());
    return value ? value->time().msecsSinceStartOfDay() / 1000 : 0;
}

double hours(qint64 secs)
{
    return static_cast<double>(secs) / 3600.0;
}

namespace Detail {
constexpr int UserCode = 0, Week = 1, Date = 2, In = 3, Out = 4, Hours = 5, Work = 6, Over = 7, Late = 8, Early = 9, Absence = 10,
              LeaveClass = 11, LeaveTime = 12;
}
namespace User {
constexpr int Absence = 7, Early = 8, Late = 9, LeaveTime = 10, BusinessTime = 11, OverTime = 12, Duty = 13, Actual = 14, WorkHours = 15;
}
constexpr int DayRestDay = 4, DayLeaveClass = 8, DayLeaveTime = 9;

} // namespace

AttendanceRun::ShiftRule AttendanceRun::shiftRule(const QSqlRecord *rule)
{
    ShiftRule r;
    if (!rule)
        return r;
    r.present = true;
    r.restOn = rule->value(QStringLiteral("BLRTR")).toInt();
    r.restMinutes = rule->value(QStringLiteral("RTR")).toInt();
    r.earlyOn = rule->value(QStringLiteral("BlInOvertime")).toInt();
    r.earlyMinutes = rule->value(QStringLiteral("InOvertime")).toInt();
    r.lateOn = rule->value(QStringLiteral("BlOutOverTime")).toInt();
    r.lateMinutes = rule->value(QStringLiteral("OutOverTime")).toDouble();
    r.weekendOn = qRound(rule->value(QStringLiteral("BlWeekOverTime")).toDouble());
    r.onDuty = timeOfDay(rule->value(QStringLiteral("OnDuty")));
    r.offDuty = timeOfDay(rule->value(QStringLiteral("OffDuty")));
    return r;
}

void AttendanceRun::shiftDay(const ShiftRule &r, const PeriodDay &day, int userRow, int dayRow, int week, const QList<Punch> &punches,
                             int &next, ReportTables &t)
{
    MemTable &detail = t.MemUClass;
    MemTable &users = t.MemUser;
    const int row = detail.append();
    detail.set(row, Detail::UserCode, t.MemTemp.value(dayRow, 0));
    detail.set(row, Detail::Week, QString::number(week));
    detail.set(row, Detail::Date, day.text);
    const QVariant leaveClass = t.MemTemp.value(dayRow, DayLeaveClass);
    const QVariant leaveTime = t.MemTemp.value(dayRow, DayLeaveTime);
    detail.set(row, Detail::LeaveClass, leaveClass);
    detail.set(row, Detail::LeaveTime, leaveTime);
    const bool restDay = !t.MemTemp.value(dayRow, DayRestDay).toString().isEmpty();

    int count = 0;
    qint64 first = 0;
    qint64 last = 0;
    while (next < punches.size() && punches.at(next).secs < day.endSecs) {
        const qint64 secs = punches.at(next++).secs;
        if (count++ == 0)
            first = secs;
        else
            last = secs;
    }
    if (count > 0)
        detail.set(row, Detail::In, hhmm(first));
    double absence = 0;
    if (count < 2) {
        absence = 1;
    } else {
        detail.set(row, Detail::Out, hhmm(last));
        const double span = G_RoundTo2(hours(last - first));
        detail.set(row, Detail::Hours, span);
        double work = 0;
        double over = 0;
        double late = 0;
        double early = 0;
        if (r.present && !restDay) {
            const qint64 in = first - day.startSecs;
            const qint64 out = last - day.startSecs;
            const double before = G_RoundTo2(hours(r.onDuty - in));
            if (before <= 0)
                late = -before;
            else if (r.earlyOn == 1 && before * 60 > r.earlyMinutes)
                over = before; // the whole early period
            const double after = G_RoundTo2(hours(out - r.offDuty));
            if (after <= 0)
                early = -after;
            else if (r.lateOn == 1 && after * 60 > r.lateMinutes)
                over = after; // replaces an early period
            const qint64 start = before > 0 ? r.onDuty : in;
            const qint64 end = after > 0 ? r.offDuty : out;
            work = G_RoundTo2(hours(end - start));
            if (r.restOn > 0)
                work = work < r.restMinutes / 60.0 ? 0 : G_RoundTo2(work - r.restMinutes / 60.0);
        } else if (r.present && r.weekendOn == 1) {
            over = span;
        }
        // + 0.0 turns a negative zero into zero, so it never prints as -0.
        detail.set(row, Detail::Work, work);
        detail.set(row, Detail::Over, over);
        detail.set(row, Detail::Late, late + 0.0);
        detail.set(row, Detail::Early, early + 0.0);
        users.add(userRow, User::Actual, 1);
        users.add(userRow, User::Early, early);
        users.add(userRow, User::Late, late);
        if (!leaveTime.toString().isEmpty())
            users.add(userRow, leaveClass.toString() == QLatin1String("0") ? User::BusinessTime : User::LeaveTime, leaveTime.toDouble());
        users.add(userRow, User::OverTime, over);
        users.add(userRow, User::WorkHours, work);
    }
    if (r.present) {
        if (restDay)
            absence = 0;
        else
            users.add(userRow, User::Duty, 1);
    }
    detail.set(row, Detail::Absence, absence);
    users.add(userRow, User::Absence, absence);
}
