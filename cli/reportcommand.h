#pragma once

#include "command.h"

// report: runs the attendance calculation of the salary type in force over a period and
// writes its working tables, or a report layout, to files.
class ReportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("report"); }
    QString synopsis() const override
    {
        return QStringLiteral("report --from yyyy-MM-dd --to yyyy-MM-dd [--dept NUMBER] [--employee TEXT]\n"
                              "         (--tables DIR | --layout daily|timecard|weekly|payroll|general|shiftdaily --format pdf|csv|xlsx --out FILE)");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
