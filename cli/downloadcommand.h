#pragma once

#include "command.h"

// download: pulls new (or all) punches from every terminal, or from those named.
class DownloadCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("download"); }
    QString synopsis() const override { return QStringLiteral("download [--all] [--device NUMBER]..."); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
