// The shift day calculation: first and last punch against the shift's on- and off-duty times.

#include "attendancerun.h"

#include "datetimevalue.h"
#include "roundclock.h"

#include <QSqlRecord>
#include <QVariant>

namespace {

// Reduces a stored date-time text to whole seconds since midnight; text that does not parse counts
// as 0. For example, a stored 08:30:15 gives 30615.
qint64 timeOfDay(const QVariant &stored)
{
    const auto value = DateTimeValue::fromDbText(stored.toString());
    return value ? value->time().msecsSinceStartOfDay() / 1000 : 0;
}

double hours(qint64 secs)
{
    return static_cast<double>(secs) / 3600.0;
}

using Detail = ShiftDetailField;
using User = UserField;

} // namespace

// A null record gives a rule whose present flag is never set to true here, and shiftDay then
// treats the day as having no shift.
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
    // The weekend flag is read as a number and rounded, so a stored 1.0 still compares equal to 1
    // in shiftDay.
    r.weekendOn = qRound(rule->value(QStringLiteral("BlWeekOverTime")).toDouble());
    r.onDuty = timeOfDay(rule->value(QStringLiteral("OnDuty")));
    r.offDuty = timeOfDay(rule->value(QStringLiteral("OffDuty")));
    return r;
}

// Adds one detail row for the day and adds the day's totals to the employee's MemUser row. Punches
// must be sorted by time: next starts at this day's first punch and is left at the first punch at
// or after day.endSecs, ready for the following day.
void AttendanceRun::shiftDay(const ShiftRule &r, const PeriodDay &day, const DayTexts &shared, int userRow, int dayRow, int week,
                             const QList<Punch> &punches, int &next, ReportTables &t)
{
    MemTable &detail = t.MemUClass;
    MemTable &users = t.MemUser;
    TextPool &texts = detail.pool();
    const int row = detail.append();
    detail.setTextId(row, Detail::UserCode, shared.userCode);
    detail.setTextId(row, Detail::WeekINC, weekText(week, texts));
    detail.setTextId(row, Detail::UDate, shared.date);
    const quint32 leaveClass = t.MemTemp.textId(dayRow, DayField::LeaveClass);
    const bool leaveHours = !t.MemTemp.isEmpty(dayRow, DayField::LeaveTime);
    const double leaveTime = t.MemTemp.number(dayRow, DayField::LeaveTime);
    detail.setTextId(row, Detail::LeaveClass, leaveClass);
    if (leaveHours)
        detail.setNumber(row, Detail::LeaveTime, leaveTime);
    const bool restDay = !t.MemTemp.isEmpty(dayRow, DayField::RestDay);

    int count = 0;
    qint64 first = 0;
    qint64 last = 0;
    // Only the first and last punch count; those in between are consumed and skipped. For punches
    // at 08:05, 12:00 and 17:10, first is 08:05 and last is 17:10.
    while (next < punches.size() && punches.at(next).secs < day.endSecs) {
        const qint64 secs = punches.at(next++).secs;
        if (count++ == 0)
            first = secs;
        else
            last = secs;
    }
    if (count > 0)
        detail.setTextId(row, Detail::InTime, clockText(first, texts));
    double absence = 0;
    // Fewer than two punches leave no out time and no hours, and the day counts as a full absence.
    if (count < 2) {
        absence = 1;
    } else {
        detail.setTextId(row, Detail::OutTime, clockText(last, texts));
        const double span = G_RoundTo2(hours(last - first));
        detail.setNumber(row, Detail::Hours, span);
        double work = 0;
        double over = 0;
        double late = 0;
        double early = 0;
        if (r.present && !restDay) {
            // Punches are made relative to the day's start so they compare with the shift's on-
            // and off-duty times of day.
            const qint64 in = first - day.startSecs;
            const qint64 out = last - day.startSecs;
            // With on-duty at 09:00, a first punch at 08:30 gives before = 0.5; with early
            // overtime on and a 20-minute limit, 30 > 20, so 0.5 becomes overtime. A first punch
            // at 09:15 gives -0.25, so late = 0.25.
            const double before = G_RoundTo2(hours(r.onDuty - in));
            if (before <= 0)
                late = -before;
            else if (r.earlyOn == 1 && before * 60 > r.earlyMinutes)
                over = before; // the whole early period
            // With off-duty at 18:00, a last punch at 19:00 gives after = 1.0, and with late
            // overtime on, over becomes 1.0, dropping the earlier 0.5.
            const double after = G_RoundTo2(hours(out - r.offDuty));
            if (after <= 0)
                early = -after;
            else if (r.lateOn == 1 && after * 60 > r.lateMinutes)
                over = after; // replaces an early period
            // Work is clipped to the shift. For 08:30 to 19:00 against a 09:00 to 18:00 shift,
            // start is 09:00, end is 18:00, and work is 9.0 hours.
            const qint64 start = before > 0 ? r.onDuty : in;
            const qint64 end = after > 0 ? r.offDuty : out;
            work = G_RoundTo2(hours(end - start));
            // With a 60-minute rest, 9.0 hours become 8.0; a day shorter than the rest counts as
            // no work at all.
            if (r.restOn > 0)
                work = work < r.restMinutes / 60.0 ? 0 : G_RoundTo2(work - r.restMinutes / 60.0);
        } else if (r.present && r.weekendOn == 1) {
            over = span;
        }
        // + 0.0 turns a negative zero into zero, so it never prints as -0.
        detail.setNumber(row, Detail::WorkHours, work);
        detail.setNumber(row, Detail::OverHours, over);
        detail.setNumber(row, Detail::Late, late + 0.0);
        detail.setNumber(row, Detail::Early, early + 0.0);
        users.add(userRow, User::Actual, 1);
        users.add(userRow, User::Early, early);
        users.add(userRow, User::Late, late);
        if (leaveHours)
            users.add(userRow, texts.text(leaveClass) == QLatin1String("0") ? User::BusinessTime : User::LeaveTime, leaveTime);
        users.add(userRow, User::OverTime, over);
        users.add(userRow, User::WorkHours, work);
    }
    // With a shift, a rest day clears the absence even without punches, and every other day counts
    // as a duty day.
    if (r.present) {
        if (restDay)
            absence = 0;
        else
            users.add(userRow, User::Duty, 1);
    }
    // The absence is written and added for every day, zero included.
    detail.setNumber(row, Detail::Absence, absence);
    users.add(userRow, User::Absence, absence);
}
