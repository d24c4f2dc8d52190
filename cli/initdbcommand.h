#pragma once

#include "command.h"

// init-db: creates a new database with one operator account.
class InitDbCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("init-db"); }
    QString synopsis() const override
    {
        return QStringLiteral("init-db [--admin NAME] [--admin-password PASSWORD|-] [--connection CONNECTION]");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
