// The hourly day calculation: in/out pairs against the time-card rule.

#include "attendancerun.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "language.h"
#include "roundclock.h"

#include <QVariant>

namespace {

QString hhmm(qint64 secs)
{
    return DateTimeValue::fromMSecs(secs * 1000).time().toString(QStringLiteral("HH:mm"));
}

double hoursBetween(qint64 fromSecs, qint64 toSecs)
{
    return static_cast<double>(toSecs - fromSecs) / 3600.0;
}

struct HourlyRule
{
    int overtimeOn = 0;
    int overtimeType = 0;
    double threshold = 0;
    double regularRate = 1;
    double overtimeRate = 1;
    double roundMinutes = 1;
};

HourlyRule valuesOf(const QSqlRecord *rule)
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

} // namespace

void AttendanceRun::hourlyDay(const ReportEmployee &e, const QSqlRecord *rule, const QDate &day, int dayRow, int week,
                              const QList<Punch> &punches, int &next, double &weekHours, ReportTables &t)
{
    const HourlyRule r = valuesOf(rule);
    if (r.overtimeType == 0)
        weekHours = 0;
    auto G = [&r](double hours) { return G_RoundClock(0, hours, r.roundMinutes); };
    MemTable &detail = t.MemUClass;
    static const int fUser = 0, fWeek = 1, fDate = 2, fWeekDay = 3, fIn = 4, fOut = 5, fInType = 6, fOutType = 7, fInDetail = 8,
                     fOutDetail = 9, fHours = 10, fWork = 11, fOver = 12, fBreak = 13, fPay = 14;
    const QString date = t.MemTemp.value(dayRow, 1).toString();
    const QString weekdayName = t.MemTemp.value(dayRow, 2).toString();
    const bool restDay = !t.MemTemp.value(dayRow, 4).toString().isEmpty();
    const QString manual = G_Msg(30);

    auto startRow = [&] {
        const int at = detail.append();
        detail.set(at, fUser, QString::number(e.userCode));
        detail.set(at, fWeek, QString::number(week));
        detail.set(at, fDate, date);
        detail.set(at, fWeekDay, weekdayName);
        return at;
    };
    int current = startRow();
    bool open = false;
    qint64 in = 0;
    bool haveOut = false;
    qint64 previousOut = 0;
    int pairs = 0;
    double daySum = 0;
    const qint64 dayEnd = dayStart(day.addDays(1));
    while (next < punches.size() && punches.at(next).secs < dayEnd) {
        const Punch &p = punches.at(next++);
        if (!open) {
            open = true;
            in = p.secs;
            detail.set(current, fIn, hhmm(in));
            detail.set(current, fInDetail, p.reason);
            if (p.sensorId < 0)
                detail.set(current, fInType, manual);
            continue;
        }
        if (static_cast<double>(p.secs - in) < r.roundMinutes * 60)
            continue; // a repeated punch
        detail.set(current, fOutDetail, p.reason);
        if (p.sensorId < 0)
            detail.set(current, fOutType, manual);
        const double h = G_RoundTo2(hoursBetween(in, p.secs));
        detail.set(current, fOut, hhmm(p.secs));
        detail.set(current, fHours, h);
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
        detail.set(current, fWork, work);
        detail.set(current, fOver, over);
        detail.set(current, fBreak, haveOut ? G(hoursBetween(previousOut, in)) : 0.0);
        detail.set(current, fPay, (work * r.regularRate + over * r.overtimeRate) * e.pay);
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
    t.MemTemp.set(dayRow, QStringLiteral("WorkTimes"), pairs);
    t.MemTemp.set(dayRow, QStringLiteral("WorkHours"), daySum);
}
