#pragma once

#include "memtable.h"

// The fields of the employee table MemUser. The hourly calculation has the fields up to
// ClassName; the shift calculation adds its totals.
enum class UserField { UserCode, Name, DeptId, ClassId, DeptName, Pay, ClassName,
                       Absence, Early, Late, LeaveTime, BusinessTime, OverTime, Duty, Actual, WorkHours };

// The fields of the day table MemTemp. LeaveClass and LeaveTime belong to the shift calculation.
enum class DayField { UserCode, Udate, Weekday, FirstDay, RestDay, HoliDay, WorkTimes, WorkHours, LeaveClass, LeaveTime };

// The fields of the detail table MemUClass of the hourly calculation (one row per pair).
enum class HourlyDetailField { UserCode, WeekINC, UDate, WeekDay, InTime, OutTime, InAddType, OutAddType,
                               InAddDeail, OutAddDeail, Hours, WorkHours, OverHours, BreakHours, PayAmount };

// The fields of the detail table MemUClass of the shift calculation (one row per day).
enum class ShiftDetailField { UserCode, WeekINC, UDate, InTime, OutTime, Hours, WorkHours, OverHours,
                              Late, Early, Absence, LeaveClass, LeaveTime };

// The three working tables of an attendance run, sharing one pool of texts.
struct ReportTables
{
    MemTable MemUser;
    MemTable MemTemp;
    MemTable MemUClass;

    // Empty tables with the fields of the hourly (salaryType != 1) or shift calculation.
    static ReportTables forSalaryType(int salaryType);
    bool isShift() const { return MemUClass.fieldCount() == static_cast<int>(ShiftDetailField::LeaveTime) + 1; }
};
