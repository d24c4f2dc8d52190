#pragma once

#include "attendanceinputs.h"
#include "dbresult.h"
#include "employees.h"
#include "holidaycalendar.h"
#include "reporttables.h"
#include "rulebook.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// An employee of the report screen's grid.
struct ReportEmployee
{
    qint64 userCode = 0;
    QString name;
    qint64 deptId = 0;
    qint64 classId = 0;
    double pay = 0;

    static ReportEmployee from(const EmployeeRow &row) { return {row.userCode, row.name, row.deptId, row.classId, row.pay}; }
    static QList<ReportEmployee> from(const QList<EmployeeRow> &rows);
};

// One punch as the calculation reads it.
struct Punch
{
    qint64 secs = 0; // seconds since 1899-12-30 00:00
    int sensorId = 0;
    QString reason;
};

// A leave as the shift calculation reads it.
struct LeavePeriod
{
    qint64 id = 0;
    qint64 endSecs = 0;
    QDate firstDay;
    QDate lastDay;
    int classId = 0;
    double hours = 0;
};

// What every employee's day row of one calendar day shares.
struct PeriodDay
{
    QDate date;
    QString text;      // in the configured date format
    QString name;      // weekday name
    int weekday = 0;   // 0 Sunday ... 6 Saturday
    bool firstOfWeek = false;
    QString holiday;   // null when none
    qint64 startSecs = 0;
    qint64 endSecs = 0; // start of the next day
};

// The texts of one employee's day that every row of that day repeats, as pool ids.
struct DayTexts
{
    quint32 userCode = 0;
    quint32 date = 0;
    quint32 weekday = 0;
};

/**
 * The attendance calculation: for each employee, the days of the period with week
 * numbers, rest days and holidays, and the day figures of the kind in force (hourly
 * time-card rules, or shift rules when the salary type is 1). Reads the database, writes
 * only the working tables. Times are whole seconds throughout.
 */
class AttendanceRun
{
public:
    explicit AttendanceRun(AttendanceInputs inputs);

    /**
     * Fills `tables` for the period. Hourly: From..To, both included. Shift: From up to
     * the day before To. Nothing happens when From is later than To. `progress` gets the
     * percentage of employees done. On a database error the run stops, the tables hold
     * what was done so far and the database's message is returned; so it does, with
     * wasInterrupted() true, when requestInterruption() was called meanwhile.
     */
    DbResult run(const QList<ReportEmployee> &employees, const QDate &from, const QDate &to, ReportTables &tables,
                 const std::function<void(int)> &progress = {});

    // The employees a report lists: all, one department (deptId != 0), and/or names
    // containing `name` (when not empty), ordered by department. On failure `employees`
    // is empty and the database's message is returned.
    static DbResult employees(QSqlDatabase db, qint64 deptId, const QString &name, QList<ReportEmployee> *employees);
    static EmployeeFilter employeeFilter(qint64 deptId, const QString &name);

    bool isShift() const { return m_shift; }
    // Asks a run in progress (from its progress callback) to stop after the current employee.
    void requestInterruption() { m_interrupt = true; }
    bool wasInterrupted() const { return m_interrupted; }
    // Whole seconds of a day start.
    static qint64 dayStart(const QDate &day);
    static QString hhmm(qint64 secs);

    struct HourlyRule
    {
        int overtimeOn = 0;
        int overtimeType = 0;
        double threshold = 0;
        double regularRate = 1;
        double overtimeRate = 1;
        double roundMinutes = 1;
    };
    struct ShiftRule
    {
        bool present = false;
        int restOn = 0;
        int restMinutes = 0;
        int earlyOn = 0;
        int earlyMinutes = 0;
        int lateOn = 0;
        double lateMinutes = 0;
        int weekendOn = 0;
        qint64 onDuty = 0; // seconds since midnight
        qint64 offDuty = 0;
    };
    static HourlyRule hourlyRule(const QSqlRecord *rule);
    static ShiftRule shiftRule(const QSqlRecord *rule);

private:
    DbResult readLeaves(const QList<ReportEmployee> &employees);
    void hourlyDay(const ReportEmployee &e, const HourlyRule &r, const PeriodDay &day, const DayTexts &shared, int dayRow,
                   int week, const QList<Punch> &punches, int &next, double &weekHours, ReportTables &t);
    void shiftDay(const ShiftRule &r, const PeriodDay &day, const DayTexts &shared, int userRow, int dayRow, int week,
                  const QList<Punch> &punches, int &next, ReportTables &t);
    // "HH:mm" of a time as a pool id, made once per minute of the day and run.
    quint32 clockText(qint64 secs, TextPool &texts);
    quint32 weekText(int week, TextPool &texts);

    AttendanceInputs m_inputs;
    bool m_shift;
    RuleBook m_rules;
    HolidayCalendar m_holidays;
    QHash<qint64, QList<LeavePeriod>> m_leaves;
    QList<quint32> m_clockTexts;
    QList<quint32> m_weekTexts;
    bool m_interrupt = false;
    bool m_interrupted = false;
};
