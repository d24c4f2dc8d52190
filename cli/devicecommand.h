/*
 * Declares the device command: its name, a usage of three lines whose later lines are indented to
 * follow the first, and a run that dispatches to private add, list and info handlers.
 */
#pragma once

#include "command.h"

// device add | list | info: the terminals of the database.
class DeviceCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("device"); }
    QString synopsis() const override
    {
        return QStringLiteral("device add --number N --name NAME (--usb | --ip ADDRESS [--port PORT])\n"
                              "  device list\n"
                              "  device info --device NUMBER");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override;

private:
    int add(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int list(QTextStream &out);
    int info(const QStringList &arguments, QTextStream &out, QTextStream &err);
};
