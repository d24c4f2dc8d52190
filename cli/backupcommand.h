#pragma once

#include "command.h"

// backup: a checked copy of the database in DBbackup/ (the one the Backup/Restore window
// shows and restores), or in a file of one's choosing.
class BackupCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString synopsis() const override { return QStringLiteral("backup [--out FILE]"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;
};
