/*
 * Builds the empty working tables of an attendance run from fixed field lists, choosing the shift
 * or the hourly set by salary type. The three tables share one text pool made here. The hourly
 * user and day tables take only a leading slice of the full lists, so each field's position must
 * match its enum in reporttables.h and the shift-only fields must stay at the end of each list.
 */
#include "reporttables.h"

namespace {

using Kind = MemTable::Kind;

// In the order of the enums of reporttables.h.
const QList<MemTable::Field> userFields = {
    {"UserCode", Kind::Text},       {"Name", Kind::Text},     {"DeptId", Kind::Text},  {"ClassId", Kind::Text},
    {"DeptName", Kind::Text},       {"Pay", Kind::Number},    {"ClassName", Kind::Text}, {"Absence", Kind::Number},
    {"Early", Kind::Number},        {"Late", Kind::Number},   {"LeaveTime", Kind::Number}, {"BusinessTime", Kind::Number},
    {"OverTime", Kind::Number},     {"Duty", Kind::Number},   {"Actual", Kind::Number}, {"WorkHours", Kind::Number},
};
const QList<MemTable::Field> dayFields = {
    {"UserCode", Kind::Text}, {"Udate", Kind::Text},        {"Weekday", Kind::Text},     {"FirstDay", Kind::Text},
    {"RestDay", Kind::Text},  {"HoliDay", Kind::Text},      {"WorkTimes", Kind::Number}, {"WorkHours", Kind::Number},
    {"LeaveClass", Kind::Text}, {"LeaveTime", Kind::OptionalNumber},
};
const QList<MemTable::Field> hourlyDetailFields = {
    {"UserCode", Kind::Text},   {"WeekINC", Kind::Text},     {"UDate", Kind::Text},       {"WeekDay", Kind::Text},
    {"InTime", Kind::Text},     {"OutTime", Kind::Text},     {"InAddType", Kind::Text},   {"OutAddType", Kind::Text},
    {"InAddDeail", Kind::Text}, {"OutAddDeail", Kind::Text}, {"Hours", Kind::Number},     {"WorkHours", Kind::Number},
    {"OverHours", Kind::Number}, {"BreakHours", Kind::Number}, {"PayAmount", Kind::Number},
};
const QList<MemTable::Field> shiftDetailFields = {
    {"UserCode", Kind::Text},   {"WeekINC", Kind::Text},    {"UDate", Kind::Text},     {"InTime", Kind::Text},
    {"OutTime", Kind::Text},    {"Hours", Kind::Number},    {"WorkHours", Kind::Number}, {"OverHours", Kind::Number},
    {"Late", Kind::Number},     {"Early", Kind::Number},    {"Absence", Kind::Number},  {"LeaveClass", Kind::Text},
    {"LeaveTime", Kind::OptionalNumber},
};

} // namespace

ReportTables ReportTables::forSalaryType(int salaryType)
{
    // Only salary type 1 selects the shift calculation; any other value, zero or negative
    // included, gives the hourly tables.
    const bool shift = salaryType == 1;
    auto pool = std::make_shared<TextPool>();
    // The counts are one past the last hourly enum member: ClassName is index 6, so the hourly
    // user table keeps the first 7 fields, and DayField::WorkHours is index 7, so the hourly day
    // table keeps the first 8.
    const int hourlyUserFields = static_cast<int>(UserField::ClassName) + 1;
    const int hourlyDayFields = static_cast<int>(DayField::WorkHours) + 1;
    // The detail table gets 13 fields for the shift calculation and 15 for the hourly one, which
    // is the difference ReportTables::isShift tests.
    return {MemTable(shift ? userFields : userFields.mid(0, hourlyUserFields), pool),
            MemTable(shift ? dayFields : dayFields.mid(0, hourlyDayFields), pool),
            MemTable(shift ? shiftDetailFields : hourlyDetailFields, pool)};
}
