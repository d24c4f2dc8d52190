// The shift day calculation: first and last punch against the shift's on- and off-duty times.

#include "attendancerun.h"

#include "datetimevalue.h"
#include "roundclock.h"

#include <QVariant>

namespace {

struct ShiftRule
{
    int restOn = 0;
    int restMinutes = 0;
    int earlyOn = 0;
    int earlyMinutes = 0;
    int lateOn = 0;
    double lateMinutes = 0;
    int weekendOn = 0;
    qint64 onDuty = 0;  // seconds since midnight
    qint64 offDuty = 0;
};

qint64 timeOfDay(const QVariant &stored)
{
    const auto value = DateTimeValue::fromDbText(stored.toString());
    return value ? value->time().msecsSinceStartOfDay() / 1000 : 0;
}

ShiftRule valuesOf(const QSqlRecord *rule)
{
    ShiftRule r;
    if (!rule)
        return r;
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

double hours(qint64 secs)
{
    return static_cast<double>(secs) / 3600.0;
}

QString hhmm(qint64 secs)
{
    return DateTimeValue::fromMSecs(secs * 1000).time().toString(QStringLiteral("HH:mm"));
}

} // namespace

void AttendanceRun::shiftDay(const QSqlRecord *rule, const QDate &day, int userRow, int dayRow, int week,
                             const QList<Punch> &punches, int &next, ReportTables &t)
{
    const ShiftRule r = valuesOf(rule);
    MemTable &detail = t.MemUClass;
    MemTable &users = t.MemUser;
    const int row = detail.append();
    detail.set(row, QStringLiteral("UserCode"), t.MemTemp.value(dayRow, 0));
    detail.set(row, QStringLiteral("WeekINC"), QString::number(week));
    detail.set(row, QStringLiteral("UDate"), t.MemTemp.value(dayRow, 1));
    const QVariant leaveClass = t.MemTemp.value(dayRow, QStringLiteral("LeaveClass"));
    const QVariant leaveTime = t.MemTemp.value(dayRow, QStringLiteral("LeaveTime"));
    detail.set(row, QStringLiteral("LeaveClass"), leaveClass);
    detail.set(row, QStringLiteral("LeaveTime"), leaveTime);
    const bool restDay = !t.MemTemp.value(dayRow, QStringLiteral("RestDay")).toString().isEmpty();

    const qint64 dayEnd = dayStart(day.addDays(1));
    int count = 0;
    qint64 first = 0;
    qint64 last = 0;
    while (next < punches.size() && punches.at(next).secs < dayEnd) {
        const qint64 secs = punches.at(next++).secs;
        if (count++ == 0)
            first = secs;
        else
            last = secs;
    }
    if (count > 0)
        detail.set(row, QStringLiteral("InTime"), hhmm(first));
    double absence = 0;
    if (count < 2) {
        absence = 1;
    } else {
        detail.set(row, QStringLiteral("OutTime"), hhmm(last));
        const double span = G_RoundTo2(hours(last - first));
        detail.set(row, QStringLiteral("Hours"), span);
        double work = 0;
        double over = 0;
        double late = 0;
        double early = 0;
        if (rule && !restDay) {
            const qint64 in = first - dayStart(day);
            const qint64 out = last - dayStart(day);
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
        } else if (rule && r.weekendOn == 1) {
            over = span;
        }
        // Lateness of exactly zero prints as 0, not -0.
        detail.set(row, QStringLiteral("WorkHours"), work);
        detail.set(row, QStringLiteral("OverHours"), over);
        detail.set(row, QStringLiteral("Late"), late + 0.0);
        detail.set(row, QStringLiteral("Early"), early + 0.0);
        users.add(userRow, users.fieldIndex(QStringLiteral("Actual")), 1);
        users.add(userRow, users.fieldIndex(QStringLiteral("Early")), early);
        users.add(userRow, users.fieldIndex(QStringLiteral("Late")), late);
        if (!leaveTime.toString().isEmpty()) {
            const bool business = leaveClass.toString() == QLatin1String("0");
            users.add(userRow, users.fieldIndex(business ? QStringLiteral("BusinessTime") : QStringLiteral("LeaveTime")), leaveTime.toDouble());
        }
        users.add(userRow, users.fieldIndex(QStringLiteral("OverTime")), over);
        users.add(userRow, users.fieldIndex(QStringLiteral("WorkHours")), work);
    }
    if (rule) {
        if (restDay)
            absence = 0;
        else
            users.add(userRow, users.fieldIndex(QStringLiteral("Duty")), 1);
    }
    detail.set(row, QStringLiteral("Absence"), absence);
    users.add(userRow, users.fieldIndex(QStringLiteral("Absence")), absence);
}
