/*
 * Declares the init-db command for the dispatcher in main: its name, the synopsis printed in the
 * usage list, and run.
 */
#pragma once

#include "command.h"

// init-db: creates a new database with one operator account.
class InitDbCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("init-db"); }
    QString synopsis() const override
    {
        // The second line is indented so that it sits under the first in the usage list.
        return QStringLiteral("init-db [--admin NAME] [--admin-password -|PASSWORD] [--connection CONNECTION]\n"
                              "      (\"-\" reads the password from standard input; one given on the command line can be seen by other users)");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
