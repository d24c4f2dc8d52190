#pragma once

#include "namevaluelist.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

/**
 * What a calculation reads besides the tables: passed in, so that the calculation runs
 * without hidden set-up and tests choose every input, the clock included.
 */
struct AttendanceInputs
{
    QSqlDatabase db;
    int salaryType = 0;          // 1: shift rules, otherwise time-card rules
    int weekStart = 0;           // the first day of a week, 0 Sunday to 6 Saturday
    QStringList dayNames;        // Sunday first
    NameValueList departments;   // department name = number
    QString companyName;         // the name of department 0 and of numbers no department has
    std::function<QDate()> today; // yearly holidays count in the year of this day

    QString departmentName(qint64 deptId) const;
    // The week start, out-of-range values taken as Sunday.
    int firstWeekday() const;

    // The inputs of the running program: its connection, settings, language and lists.
    static AttendanceInputs ofProgram();
};
