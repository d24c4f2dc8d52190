#pragma once

#include "command.h"

// upgrade-db: brings the database to this program's layout, as every program does when it
// starts, and says what it did.
class UpgradeDbCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("upgrade-db"); }
    QString synopsis() const override { return QStringLiteral("upgrade-db"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
