#pragma once

#include "command.h"

// operator password [--name NAME]: sets an operator's password (for a lost one), reading it
// from standard input so that it never stands on a command line.
class OperatorCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("operator"); }
    QString synopsis() const override { return QStringLiteral("operator password [--name NAME]   (the new password on standard input)"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;

private:
    int password(const QStringList &arguments, QTextStream &out, QTextStream &err);
};
