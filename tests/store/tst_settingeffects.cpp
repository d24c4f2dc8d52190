// Each setting the calculation or the terminal links read, set in VOX_Lite.ini to a value
// other than its default, changes what they do.

#include "attendanceinputs.h"
#include "attendancerun.h"
#include "datehelpers.h"
#include "dm.h"
#include "dmdevice.h"
#include "frame.h"
#include "language.h"
#include "listloaders.h"
#include "settings.h"
#include "simserver.h"
#include "sqlhelpers.h"
#include "srdevice.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

namespace {

// A free loopback port at the time of asking.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Starts the program's settings, language, date format and lists from the settings file.
void startProgramFrom(TestHome &home, const QByteArray &ini)
{
    home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n" + ini);
    G_LoadSettings();
    G_LoadLanguage();
    G_ApplyDateFormat();
}

} // namespace

class TestSettingEffects : public QObject
{
    Q_OBJECT

private slots:
    void calculation_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("weekStarts"); // the days that start a week
        QTest::addColumn<QString>("firstDayText");
        QTest::addColumn<QString>("companyName");
        // Hourly runs take 2026-03-01 (a Sunday) to 03-08; shift runs stop the day before.
        QTest::newRow("defaults") << QByteArray() << false << QStringList{"2026-03-01", "2026-03-08"} << "2026-03-01" << "Morla";
        QTest::newRow("every one changed") << QByteArray("SalarType=1\nWeekStart=3\nDateFormat=1\nComName=Acme\n") << true
                                           << QStringList{"2026/03/04"} << "2026/03/01" << "Acme";
        QTest::newRow("another salary type is hourly") << QByteArray("SalarType=2\nWeekStart=1\n") << false << QStringList{"2026-03-02"}
                                                       << "2026-03-01" << "Morla";
        QTest::newRow("own date formats") << QByteArray("DateFormatList=dd.MM.yyyy\n") << false << QStringList{"01.03.2026", "08.03.2026"}
                                          << "01.03.2026" << "Morla";
    }
    void calculation()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, shift);
        QFETCH(QStringList, weekStarts);
        QFETCH(QString, firstDayText);
        QFETCH(QString, companyName);
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (4711,'Ida',0)"));
        startProgramFrom(home, ini);
        QVERIFY(G_LoadDepartments());
        const AttendanceInputs inputs = AttendanceInputs::ofProgram();
        AttendanceRun run(inputs);
        QCOMPARE(run.isShift(), shift);
        QList<ReportEmployee> employees;
        QVERIFY(AttendanceRun::employees(DM->con1(), 0, QString(), &employees));
        ReportTables tables;
        QVERIFY(run.run(employees, QDate(2026, 3, 1), QDate(2026, 3, 8), tables));
        QCOMPARE(tables.MemUser.text(0, 4), companyName); // DeptName
        QCOMPARE(tables.MemTemp.text(0, 1), firstDayText); // Udate
        QStringList starts;
        for (int row = 0; row < tables.MemTemp.rowCount(); ++row) {
            if (!tables.MemTemp.text(row, 3).isEmpty()) // FirstDay
                starts << tables.MemTemp.text(row, 1);
        }
        QCOMPARE(starts, weekStarts);
    }

    // The search goes to the configured address and port, from the configured port.
    void search()
    {
        TestHome home;
        QUdpSocket terminal;
        QVERIFY(terminal.bind(QHostAddress::LocalHost, 0));
        const quint16 ours = freeUdpPort();
        startProgramFrom(home, QStringLiteral("SearchBroadcast=127.0.0.1\nSearchPort=%1\nSearchLocalPort=%2\n")
                                   .arg(terminal.localPort())
                                   .arg(ours)
                                   .toLatin1());
        TDMdevice module;
        QVERIFY(module.StartSearch(true));
        QVERIFY(terminal.waitForReadyRead(3000));
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray datagram(static_cast<int>(terminal.pendingDatagramSize()), '\0');
        terminal.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        QCOMPARE(fromPort, ours);
        QVERIFY(datagram.size() > 5);
        QCOMPARE(static_cast<quint8>(datagram.at(5)), DeviceCommand::Search);
        module.StartSearch(false);
    }

    // A terminal that never answers fails within the configured read time-out, and the
    // communication log switched on by BlLog holds the exchange.
    void readTimeoutAndTrafficLog()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        startProgramFrom(home, "DevReadTimeout=300\nBlLog=2\n");
        TerminalSimulator terminal;
        SimFaults faults;
        faults.silentCommand = DeviceCommand::GetMachineType;
        terminal.setFaults(faults);
        SimServerThread server(terminal);
        TDeviceInfo device;
        device.set.deviceNumber = 1;
        device.set.linkMode = 1;
        device.set.ipAddress = QStringLiteral("127.0.0.1");
        device.set.port = server.startServing();
        QVERIFY(device.set.port != 0);
        TDMdevice module;
        QVERIFY(module.OpenComm(&device));
        QVERIFY(module.GetFirmware(&device));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!module.GetMachineType(&device));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed()))); // not the default 8000 ms
        const QString log = home.path() + QStringLiteral("Log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".Log");
        QVERIFY2(QFile::exists(log), qPrintable(log));
        module.CloseAll();
        server.stopServing();
    }

    // A terminal whose connection queue is full is given up after the configured connect
    // time-out (the kernel drops further connection requests, as an unreachable host would).
    void connectTimeout()
    {
        TestHome home;
        startProgramFrom(home, "DevConnectTimeout=300\n");
        QTcpServer listener;
        listener.setListenBacklogSize(0);
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        listener.pauseAccepting();
        // Fill the kernel's queue of the listening socket, which nobody accepts from.
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, listener.serverPort());
            fillers.back()->waitForConnected(100);
        }
        TDeviceInfo device;
        device.set.deviceNumber = 1;
        device.set.linkMode = 1;
        device.set.ipAddress = QStringLiteral("127.0.0.1");
        device.set.port = listener.serverPort();
        TDMdevice module;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!module.OpenComm(&device));
        QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed()))); // not the default 3000 ms
    }

    // The network setting of found terminals offers the configured terminal credentials.
    void terminalCredentials()
    {
        TestHome home;
        startProgramFrom(home, "TerminalUser=7\nTerminalPassword=24680\n");
        TfrmSRdevice dialog(nullptr, nullptr);
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edt7"))->text(), QStringLiteral("7"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edt8"))->text(), QStringLiteral("24680"));
    }
};

QTEST_MAIN(TestSettingEffects)
#include "tst_settingeffects.moc"
