/*
 * Shared fixture for the terminal assignment tests. SimTerminal pairs a TerminalSimulator with a
 * SimServerThread that serves it on a loopback port. AssignmentBench connects a fresh database,
 * inserts a FingerClient row for each terminal pointing at that port, loads G_DeviceList, then
 * inserts the employees and their fingerprint templates. Every member, including both gates and
 * their ports, is constructed before the constructor body runs, so addTerminal can read gate1.port
 * and gate2.port.
 */
#pragma once

// Terminal assignment on a throwaway program folder: two stand-in terminals on loopback
// ("Gate 1" and "Gate 2"), on request a third one that cannot be reached ("Door"), and
// employees 1 (two templates), 2 (one template) and 3 (none).

#include "dm.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "simserver.h"
#include "sqlhelpers.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <memory>

struct SimTerminal
{
    // The server is built on the terminal member declared before it. startServing() gives the port
    // that addTerminal stores.
    explicit SimTerminal(quint32 number)
        : terminal(withNumber(number))
        , server(terminal)
    {
        port = server.startServing();
    }
    // A state with nothing set but the device number.
    static TerminalState withNumber(quint32 number)
    {
        TerminalState s;
        s.deviceNumber = number;
        return s;
    }
    // The codes are sorted, so comparisons do not depend on the order in which users were
    // uploaded.
    QList<qint64> users() const
    {
        QList<qint64> codes;
        for (const UserRecord &user : terminal.state().users)
            codes << user.userCode;
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    int templates() const { return static_cast<int>(terminal.state().templates.size()); }

    TerminalSimulator terminal;
    SimServerThread server;
    quint16 port = 0;
};

inline QByteArray templateOf(int seed)
{
    // The 338 bytes depend only on the seed. For example, seed 12 (employee 1, finger 2) gives a
    // first byte of 12*31 = 372 & 0xFF = 116, and each following byte is one higher, wrapping at
    // 256.
    QByteArray data(338, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((seed * 31 + i) & 0xFF);
    return data;
}

// A loopback port nobody listens on.
inline quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The probe is destroyed on return, so nothing
    // listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct AssignmentBench
{
    explicit AssignmentBench(bool withDoor = false)
    {
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        module.setTimeouts(1000, 1000);
        addTerminal(1, QStringLiteral("Gate 1"), gate1.port);
        addTerminal(2, QStringLiteral("Gate 2"), gate2.port);
        if (withDoor)
            addTerminal(3, QStringLiteral("Door"), closedPort());
        // G_LoadDevices runs after the FingerClient inserts, so G_DeviceList holds every terminal
        // added here.
        QVERIFY(G_LoadDevices().ok());
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (2,'Bob')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (3,'Cyd')"));
        // Employee 1 gets fingers 1 and 2, employee 2 gets finger 1, and employee 3 gets none.
        addTemplate(1, 1);
        addTemplate(1, 2);
        addTemplate(2, 1);
    }
    static void addTerminal(int number, const QString &name, quint16 port)
    {
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into FingerClient (ClientNumber,ClientName,LinkMode,IPAddress,Port) values (?,?,1,'127.0.0.1',?)"));
        q.addBindValue(number);
        q.addBindValue(name);
        q.addBindValue(port);
        QVERIFY(q.exec());
    }
    static void addTemplate(qint64 userCode, int finger)
    {
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (?,?,?)"));
        q.addBindValue(userCode);
        q.addBindValue(finger);
        // The seed userCode*10+finger gives each template distinct content, and tests compare
        // template counts against it.
        q.addBindValue(templateOf(static_cast<int>(userCode * 10 + finger)));
        QVERIFY(q.exec());
    }
    // Gate 2 already holds the employee with a template, as an earlier assignment left it.
    void placeOnGate2(qint64 userCode)
    {
        // The simulator's state is edited as a local copy and then written back with setState.
        TerminalState state = gate2.terminal.state();
        UserRecord user;
        user.userCode = userCode;
        user.name = QStringLiteral("Before");
        state.users << user;
        state.templates << SimTemplate{userCode, 1, templateOf(1)};
        gate2.terminal.setState(state);
    }
    static QStringList assignments()
    {
        // Each row reads "eqnum|usercode", for example "1|2" for employee 2 on terminal 1.
        return queryRows(QStringLiteral("select eqnum,usercode from equser order by eqnum,usercode"));
    }

    TestHome home;
    TDM dm;
    TDMdevice module;
    SimTerminal gate1{1};
    SimTerminal gate2{2};
};
