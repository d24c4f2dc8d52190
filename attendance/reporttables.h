#pragma once

#include "memtable.h"

// The three working tables of an attendance run.
struct ReportTables
{
    MemTable MemUser;
    MemTable MemTemp;
    MemTable MemUClass;

    // Empty tables with the fields of the hourly (salaryType != 1) or shift calculation.
    static ReportTables forSalaryType(int salaryType);
};
