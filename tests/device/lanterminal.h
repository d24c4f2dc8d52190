#pragma once

// A test bench for the device layer: a throwaway program folder with a database, the
// device module, and a stand-in terminal served on loopback.

#include "dm.h"
#include "dmdevice.h"
#include "settings.h"
#include "simserver.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

struct LanTerminal
{
    explicit LanTerminal(quint32 number = 1)
        : terminal(stateWithNumber(number))
        , server(terminal)
    {
        port = server.startServing();
        device.set.deviceNumber = static_cast<qint32>(number);
        device.set.linkMode = 1;
        device.set.ipAddress = QStringLiteral("127.0.0.1");
        device.set.port = port;
        device.set.name = QStringLiteral("Gate %1").arg(number);
    }

    static TerminalState stateWithNumber(quint32 number)
    {
        TerminalState state;
        state.deviceNumber = number;
        return state;
    }

    // Commands the terminal received, as (command, first payload byte or -1).
    QList<QPair<int, int>> commands() const
    {
        QList<QPair<int, int>> list;
        for (const SimRequest &r : terminal.requests())
            list.append({r.command, r.payload.isEmpty() ? -1 : static_cast<quint8>(r.payload[0])});
        return list;
    }

    TerminalSimulator terminal;
    SimServerThread server;
    quint16 port = 0;
    TDeviceInfo device;
};

struct DeviceBench
{
    // The time-outs come from the settings, as in the program; short ones keep a test of
    // a terminal that does not answer quick.
    explicit DeviceBench(int readTimeoutMs = 2000)
        : timeoutsSet(writeTimeouts(readTimeoutMs))
    {
        QVERIFY(home.createAndConnect());
    }

    static bool writeTimeouts(int readTimeoutMs)
    {
        return G_WriteSetting(SettingKey::DevConnectTimeout, 2000) && G_WriteSetting(SettingKey::DevReadTimeout, readTimeoutMs);
    }

    static int count(const QString &sql)
    {
        QSqlQuery q(DM->con1());
        q.exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }

    TestHome home;
    bool timeoutsSet;
    TDM dm;
    TDMdevice module;
};
