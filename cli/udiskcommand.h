#pragma once

#include "command.h"

// udisk import|export: the flash-drive exchange on a drive folder.
class UdiskCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("udisk"); }
    QString synopsis() const override { return QStringLiteral("udisk import --root DIR\n  udisk export --root DIR"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
