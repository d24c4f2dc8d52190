#pragma once

#include "holidaycalendar.h"
#include "reporttables.h"
#include "rulebook.h"

#include <QDate>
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
};

// One punch as the calculation reads it.
struct Punch
{
    qint64 secs = 0; // seconds since 1899-12-30 00:00
    int sensorId = 0;
    QString reason;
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
    explicit AttendanceRun(int salaryType);

    // Fills `tables` for the period. Hourly: From..To, both included. Shift: From up to
    // the day before To. Nothing happens when From is later than To. `progress` gets the
    // percentage of employees done. Returns false (with *error) on a database error.
    bool run(const QList<ReportEmployee> &employees, const QDate &from, const QDate &to, ReportTables &tables,
             const std::function<void(int)> &progress = {}, QString *error = nullptr);

    // The employees a report screen lists: all, one department (deptId != 0), and/or
    // names containing `name` (when not empty), ordered by department.
    static QList<ReportEmployee> employees(qint64 deptId, const QString &name);

    bool isShift() const { return m_shift; }
    // Whole seconds of a day start.
    static qint64 dayStart(const QDate &day);

private:
    bool readPunches(qint64 userCode, const QDate &from, const QDate &before, QList<Punch> &punches, QString *error);
    void hourlyDay(const ReportEmployee &e, const QSqlRecord *rule, const QDate &day, int dayRow, int week,
                   const QList<Punch> &punches, int &next, double &weekHours, ReportTables &t);
    void shiftDay(const QSqlRecord *rule, const QDate &day, int userRow, int dayRow, int week, const QList<Punch> &punches,
                  int &next, ReportTables &t);

    bool m_shift;
    RuleBook m_rules;
    HolidayCalendar m_holidays;
};
