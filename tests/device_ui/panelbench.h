/*
 * Gives each test a Devices section built on a throwaway program folder, plus terminals simulated
 * on loopback. PanelBench turns on scripted message boxes, creates and connects a TestHome, loads
 * the language and holds the data module objects. SimTerminal serves a TerminalSimulator through a
 * SimServerThread, starting it with port 0 and keeping the port it returns. Tests insert
 * FingerClient rows with addDevice and then call showPanel, which loads G_DeviceList from those
 * rows and builds the section against a RecordingHost.
 */
#pragma once

// A Devices section on a throwaway program folder, with a host that records what the
// section asks of the main window.

#include "devices.h"
#include "dm.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "recordinghost.h"
#include "simserver.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

struct SimTerminal
{
    explicit SimTerminal(quint32 number, bool udp = false)
        : terminal(withNumber(number))
        , server(terminal)
    {
        port = server.startServing(0, udp);
    }
    static TerminalState withNumber(quint32 number)
    {
        TerminalState s;
        s.deviceNumber = number;
        return s;
    }
    // terminal must stay declared before server: members are built in declaration order, and the
    // server's constructor is handed terminal.
    TerminalSimulator terminal;
    SimServerThread server;
    quint16 port = 0;
};

struct PanelBench
{
    PanelBench()
    {
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        module.setTimeouts(2000, 2000);
    }

    void addDevice(int number, const QString &name, int linkMode, quint16 port = 0)
    {
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into FingerClient (ClientNumber,ClientName,LinkMode,IPAddress,Port) values (?,?,?,?,?)"));
        q.addBindValue(number);
        q.addBindValue(name);
        q.addBindValue(linkMode);
        q.addBindValue(QStringLiteral("127.0.0.1"));
        q.addBindValue(port);
        QVERIFY(q.exec());
    }

    TfrmDevices *showPanel()
    {
        QTest::qVerify(G_LoadDevices().ok(), "G_LoadDevices()", "", __FILE__, __LINE__); // no return: the caller wants a value
        panel = std::make_unique<TfrmDevices>(&host);
        host.devices = panel.get();
        panel->show();
        panel->OnEnterSection();
        return panel.get();
    }

    TestHome home;
    TDM dm;
    TDMdevice module;
    RecordingHost host;
    // Declared last, so it is destroyed first, before the host it was built with and the modules
    // above it.
    std::unique_ptr<TfrmDevices> panel;
};
