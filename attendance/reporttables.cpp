#include "reporttables.h"

ReportTables ReportTables::forSalaryType(int salaryType)
{
    const bool shift = salaryType == 1;
    QStringList userFields = {"UserCode", "Name", "DeptId", "ClassId", "DeptName", "Pay", "ClassName"};
    QStringList userNumbers = {"Pay"};
    QStringList dayFields = {"UserCode", "Udate", "Weekday", "FirstDay", "RestDay", "HoliDay", "WorkTimes", "WorkHours"};
    const QStringList dayNumbers = {"WorkTimes", "WorkHours"};
    QStringList detailFields;
    QStringList detailNumbers;
    if (shift) {
        const QStringList totals = {"Absence", "Early", "Late", "LeaveTime", "BusinessTime", "OverTime", "Duty", "Actual", "WorkHours"};
        userFields += totals;
        userNumbers += totals;
        dayFields += QStringList{"LeaveClass", "LeaveTime"};
        detailFields = {"UserCode", "WeekINC", "UDate", "InTime", "OutTime", "Hours", "WorkHours", "OverHours",
                        "Late",     "Early",   "Absence", "LeaveClass", "LeaveTime"};
        detailNumbers = {"Hours", "WorkHours", "OverHours", "Late", "Early", "Absence"};
    } else {
        detailFields = {"UserCode",   "WeekINC",    "UDate", "WeekDay",   "InTime",    "OutTime",   "InAddType", "OutAddType",
                        "InAddDeail", "OutAddDeail", "Hours", "WorkHours", "OverHours", "BreakHours", "PayAmount"};
        detailNumbers = {"Hours", "WorkHours", "OverHours", "BreakHours", "PayAmount"};
    }
    return {MemTable(userFields, userNumbers), MemTable(dayFields, dayNumbers), MemTable(detailFields, detailNumbers)};
}
