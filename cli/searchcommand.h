#pragma once

#include "command.h"

// search: lists the terminals that answer the LAN search.
class SearchCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("search"); }
    QString synopsis() const override { return QStringLiteral("search [--broadcast ADDRESS] [--seconds N]"); }
    bool usesDatabase() const override { return false; }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
