#pragma once

#include "command.h"

// employee export|import|assign: the Employee section's spreadsheet exchange and terminal
// assignment, on the same core as its buttons.
class EmployeeCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("employee"); }
    QString synopsis() const override
    {
        return QStringLiteral("employee export --out FILE\n  employee import FILE\n  employee assign --device N [--device N]... EMPLOYEE...");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;

private:
    int exportSheet(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int importSheet(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int assign(const QStringList &arguments, QTextStream &out, QTextStream &err);
};
