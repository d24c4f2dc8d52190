#pragma once

#include "command.h"

// finger enroll: enrolls one fingerprint of an employee with the scanner of the program
// folder, as the Employee section's fingerprint panel does, and stores it.
class FingerCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("finger"); }
    QString synopsis() const override { return QStringLiteral("finger enroll --employee N --fid 1|2 [--polls N]"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
