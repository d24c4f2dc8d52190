#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// One job of punchctl. Output for the user goes to `out`, progress and errors to `err`.
class Command
{
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString synopsis() const = 0;
    // Returns the process exit status: 0 on success.
    virtual int run(const QStringList &arguments, QTextStream &out, QTextStream &err) = 0;
};
