// The hourly day calculation: in/out pairs against the time-card rule.

#include "attendancerun.h"

#include "language.h"
#include "roundclock.h"

#include <QSqlRecord>
#include <QVariant>

namespace {

double hoursBetween(qint64 fromSecs, qint64 toSecs)
{
    // Exact hours as a fraction: 5400 seconds give 1.5.
    return static_cast<double>(toSecs - fromSecs) / 3600.0;
}

using Detail = HourlyDetailField;

} // namespace

AttendanceRun::HourlyRule AttendanceRun::hourlyRule(const QSqlRecord *rule)
{
    HourlyRule r;
    if (!rule)
        return r;
    r.overtimeOn = rule->value(QStringLiteral("OverTimeBl")).toInt();
    r.overtimeType = rule->value(QStringLiteral("OverTimeType")).toInt();
    r.threshold = rule->value(QStringLiteral("OverTimeHourse")).toDouble();
    r.regularRate = rule->value(QStringLiteral("RegularPayRate")).toDouble();
    r.overtimeRate = rule->value(QStringLiteral("OverTimePayRate")).toDouble();
    r.roundMinutes = rule->value(QStringLiteral("RoundClock")).toDouble();
    // A negative rounding step is taken as 1 minute; 0 is kept.
    if (r.roundMinutes < 0)
        r.roundMinutes = 1;
    return r;
}

void AttendanceRun::hourlyDay(const ReportEmployee &e, const HourlyRule &r, const PeriodDay &day, const DayTexts &shared, int dayRow,
                              int week, const QList<Punch> &punches, int &next, double &weekHours, ReportTables &t)
{
    // Type 0 applies the threshold per day by resetting the running total each day; other types
    // let it run through the week until run() resets it at a week start.
    if (r.overtimeType == 0)
        weekHours = 0;
    // Every paid-hours figure goes through the rule's rounding step.
    auto G = [&r](double hours) { return G_RoundClock(0, hours, r.roundMinutes); };
    MemTable &detail = t.MemUClass;
    TextPool &texts = detail.pool();
    // Read from the day row run() has already filled, so the rest and holiday marks must be set
    // before this call.
    const bool restDay = !t.MemTemp.isEmpty(dayRow, DayField::RestDay);
    const quint32 weekId = weekText(week, texts);

    // Each detail row starts with the day's shared ids; in and out fields are filled as punches
    // arrive.
    auto startRow = [&] {
        const int at = detail.append();
        detail.setTextId(at, Detail::UserCode, shared.userCode);
        detail.setTextId(at, Detail::WeekINC, weekId);
        detail.setTextId(at, Detail::UDate, shared.date);
        detail.setTextId(at, Detail::WeekDay, shared.weekday);
        return at;
    };
    int current = startRow();
    bool open = false;
    qint64 in = 0;
    bool haveOut = false;
    qint64 previousOut = 0;
    int pairs = 0;
    double daySum = 0;
    // Punches stop at the day's end and the rest wait in `next` for the next day; an in left open
    // here does not carry over.
    while (next < punches.size() && punches.at(next).secs < day.endSecs) {
        const Punch &p = punches.at(next++);
        if (!open) {
            open = true;
            in = p.secs;
            detail.setTextId(current, Detail::InTime, clockText(in, texts));
            detail.setText(current, Detail::InAddDeail, p.reason);
            if (p.sensorId < 0)
                detail.setText(current, Detail::InAddType, G_Msg(30));
            continue;
        }
        // An out closer to the in than the rounding step is dropped as a repeat and the in stays
        // open: with a 5-minute step, a punch 200 s later is skipped since 200 < 300.
        if (static_cast<double>(p.secs - in) < r.roundMinutes * 60)
            continue; // a repeated punch
        detail.setText(current, Detail::OutAddDeail, p.reason);
        if (p.sensorId < 0)
            detail.setText(current, Detail::OutAddType, G_Msg(30));
        const double h = G_RoundTo2(hoursBetween(in, p.secs));
        detail.setTextId(current, Detail::OutTime, clockText(p.secs, texts));
        detail.setNumber(current, Detail::Hours, h);
        double work = 0;
        double over = 0;
        // On a rest day every hour is overtime, and none are counted when overtime is off.
        if (restDay) {
            over = r.overtimeOn > 0 ? G(h) : 0;
        } else if (weekHours + h > r.threshold) {
            work = G(r.threshold - weekHours);
            over = G(weekHours + h - r.threshold);
        } else {
            work = G(h);
        }
        detail.setNumber(current, Detail::WorkHours, work);
        detail.setNumber(current, Detail::OverHours, over);
        // Break is the gap from this day's previous out to this in; the first pair has none.
        detail.setNumber(current, Detail::BreakHours, haveOut ? G(hoursBetween(previousOut, in)) : 0.0);
        detail.setNumber(current, Detail::PayAmount, (work * r.regularRate + over * r.overtimeRate) * e.pay);
        ++pairs;
        daySum += h;
        // Only regular hours add to the running total, so the threshold compares regular hours
        // alone.
        weekHours += work;
        previousOut = p.secs;
        haveOut = true;
        open = false;
        current = startRow();
    }
    // The row left over stays when it holds an in-punch, or when the day has no pair at all.
    if (!open && pairs > 0)
        detail.removeLast();
    // The day row gets the pair count and the sum of the pairs' hours before the rule's rounding
    // step.
    t.MemTemp.setNumber(dayRow, DayField::WorkTimes, pairs);
    t.MemTemp.setNumber(dayRow, DayField::WorkHours, daySum);
}
