// The hourly day calculation: in/out pairs against the time-card rule.

#include "attendancerun.h"

#include "language.h"
#include "roundclock.h"

#include <QSqlRecord>
#include <QVariant>

namespace {

double hoursBetween(qint64 fromSecs, qint64 toSecs)
{
    return static_cast<double>(toSecs - fromSecs) / 3600.0;
}

namespace Detail {
constexpr int UserCode = 0, Week = 1, Date = 2, WeekDay = 3, In = 4, Out = 5, InType = 6, OutType = 7, InDetail = 8, OutDetail = 9,
              Hours = 10, Work = 11, Over = 12, Break = 13, Pay = 14;
}
constexpr int DayRestDay = 4, DayWorkTimes = 6, DayWorkHours = 7;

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
    if (r.roundMinutes < 0)
        r.roundMinutes = 1;
    return r;
}

void AttendanceRun::hourlyDay(const ReportEmployee &e, const HourlyRule &r, const PeriodDay &day, int dayRow, int week,
                              const QList<Punch> &punches, int &next, double &weekHours, ReportTables &t)
{
    if (r.overtimeType == 0)
        weekHours = 0;
    auto G = [&r](double hours) { return G_RoundClock(0, hours, r.roundMinutes); };
    MemTable &detail = t.MemUClass;
    const bool restDay = !t.MemTemp.value(dayRow, DayRestDay).toString().isEmpty();
    const QString userCode = t.MemTemp.value(dayRow, 0).toString();
    const QString weekText = QString::number(week);

    auto startRow = [&] {
        const int at = detail.append();
        detail.set(at, Detail::UserCode, userCode);
        detail.set(at, Detail::Week, weekText);
        detail.set(at, Detail::Date, day.text);
        detail.set(at, Detail::WeekDay, day.name);
        return at;
    };
    int current = startRow();
    bool open = false;
    qint64 in = 0;
    bool haveOut = false;
    qint64 previousOut = 0;
    int pairs = 0;
    double daySum = 0;
    while (next < punches.size() && punches.at(next).secs < day.endSecs) {
        const Punch &p = punches.at(next++);
        if (!open) {
            open = true;
            in = p.secs;
            detail.set(current, Detail::In, hhmm(in));
            detail.set(current, Detail::InDetail, p.reason);
            if (p.sensorId < 0)
                detail.set(current, Detail::InType, G_Msg(30));
            continue;
        }
        if (static_cast<double>(p.secs - in) < r.roundMinutes * 60)
            continue; // a repeated punch
        detail.set(current, Detail::OutDetail, p.reason);
        if (p.sensorId < 0)
            detail.set(current, Detail::OutType, G_Msg(30));
        const double h = G_RoundTo2(hoursBetween(in, p.secs));
        detail.set(current, Detail::Out, hhmm(p.secs));
        detail.set(current, Detail::Hours, h);
        double work = 0;
        double over = 0;
        if (restDay) {
            over = r.overtimeOn > 0 ? G(h) : 0;
        } else if (weekHours + h > r.threshold) {
            work = G(r.threshold - weekHours);
            over = G(weekHours + h - r.threshold);
        } else {
            work = G(h);
        }
        detail.set(current, Detail::Work, work);
        detail.set(current, Detail::Over, over);
        detail.set(current, Detail::Break, haveOut ? G(hoursBetween(previousOut, in)) : 0.0);
        detail.set(current, Detail::Pay, (work * r.regularRate + over * r.overtimeRate) * e.pay);
        ++pairs;
        daySum += h;
        weekHours += work;
        previousOut = p.secs;
        haveOut = true;
        open = false;
        current = startRow();
    }
    // The row left over stays when it holds an in-punch, or when the day has no pair at all.
    if (!open && pairs > 0)
        detail.removeLast();
    t.MemTemp.set(dayRow, DayWorkTimes, pairs);
    t.MemTemp.set(dayRow, DayWorkHours, daySum);
}
