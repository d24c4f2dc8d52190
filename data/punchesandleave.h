#pragma once

#include "datetimevalue.h"
#include "dbresult.h"
#include "gridrows.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

// Which rows the Records lists show.
struct RecordFilter
{
    QDate since;     // punches from this day on, leave that ends on or after it
    std::optional<QString> name; // a fragment of the employee's name; wins over the department
    qint64 deptId = 0; // 0: every department
};

// A punch entered by hand for several employees.
struct ManualPunch
{
    DateTimeValue time;
    int checkType = 0;   // 0 on duty, 1 off duty
    QString reason;
};

// A leave entered for several employees.
struct LeaveEntry
{
    DateTimeValue begin;
    DateTimeValue end;
    int leaveClass = 0;  // 0 business, 1 vacation, 2 sick
    QString reason;
    double hours = 0;
};

// One leave as the shift calculation reads it.
struct LeaveRow
{
    qint64 id = 0;
    qint64 userId = 0;
    DateTimeValue begin;
    DateTimeValue end;
    int leaveClass = 0;
    double hours = 0;
};

/**
 * Punch records (table Checkinout) and leave (table UserLeave) as the Records section
 * and the calculation see them. Downloads and flash-drive imports store punches through
 * PunchWriter.
 */
class PunchesAndLeave
{
public:
    using Progress = std::function<void(int done, int total)>;

    explicit PunchesAndLeave(QSqlDatabase db);

    // The punch list of `filter` for a grid (punches of numbers without an employee row
    // included).
    GridRows selectPunches(const RecordFilter &filter) const;
    // The leave list of `filter` for a grid.
    GridRows selectLeave(const RecordFilter &filter) const;
    DbResult countPunches(qint64 *count) const;

    /**
     * Stores a manual punch (terminal -1) for each employee. A punch the table already
     * holds is skipped and counted in *alreadyThere; any other refusal stores none of
     * them and returns the database's message.
     */
    DbResult addManualPunches(const QList<qint64> &userCodes, const ManualPunch &punch, int *alreadyThere = nullptr,
                              const Progress &progress = {});
    // Stores the leave for each employee; refused for one, stored for none.
    DbResult addLeave(const QList<qint64> &userCodes, const LeaveEntry &leave, const Progress &progress = {});
    // Deletes the chosen rows; all or none.
    DbResult removePunches(const QList<qint64> &ids);
    DbResult removeLeave(const QList<qint64> &ids);
    // Deletes the punches up to the start of `day` and/or the leave that ended by then;
    // both or neither.
    DbResult clearExpired(const QDate &day, bool punches, bool leave);
    // How many punches and leave rows clearExpired(day, true, true) would delete.
    DbResult countExpired(const QDate &day, qint64 *punches, qint64 *leave) const;

    // Every leave, by employee and start; rows whose times cannot be read are left out.
    DbResult leaveForCalculation(QList<LeaveRow> *leave) const;

private:
    DbResult removeRows(const QString &table, const QList<qint64> &ids);

    QSqlDatabase m_db;
};
