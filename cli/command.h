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
    // A job that reads or writes the database runs under the program folder's job lock, so
    // it never races with a renumbering of the employees.
    virtual bool usesDatabase() const { return true; }
    // Returns the process exit status: 0 on success.
    virtual int run(const QStringList &arguments, QTextStream &out, QTextStream &err) = 0;
};
