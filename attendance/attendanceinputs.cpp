/*
 * Gathers the calculation's inputs from the running program and answers two lookups over them,
 * each with a fallback.
 */
#include "attendanceinputs.h"

#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "settings.h"

QString AttendanceInputs::departmentName(qint64 deptId) const
{
    // The list holds department numbers as text, so the id is searched as text; a miss gives the
    // company name.
    const int at = departments.indexOfValue(QString::number(deptId));
    return at >= 0 ? departments.name(at) : companyName;
}

int AttendanceInputs::firstWeekday() const
{
    return weekStart >= 0 && weekStart <= 6 ? weekStart : 0;
}

AttendanceInputs AttendanceInputs::ofProgram()
{
    AttendanceInputs inputs;
    inputs.db = DM->con1();
    inputs.salaryType = G_SalaryType;
    inputs.weekStart = G_WeekStart;
    inputs.dayNames = G_List(9);
    inputs.departments = G_DeptList;
    inputs.companyName = G_CompanyName;
    inputs.today = [] { return QDate::currentDate(); };
    return inputs;
}
