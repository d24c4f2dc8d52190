#pragma once

#include "command.h"

// restore: replaces the database with the backup in DBbackup/ (or another backup file),
// after checking it, while Punchbook does not run on the program folder.
class RestoreCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString synopsis() const override { return QStringLiteral("restore [--from FILE]"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
