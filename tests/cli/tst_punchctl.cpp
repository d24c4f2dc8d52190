#include "dm.h"
#include "settings.h"
#include "simserver.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run punchctl(const QString &home, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PUNCHCTL_PATH), QStringList{QStringLiteral("--home"), home} + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestPunchctl : public QObject
{
    Q_OBJECT

private slots:
    void initDbOnceWithAGeneratedPassword()
    {
        TestHome home;
        const Run first = punchctl(home.path(), {QStringLiteral("init-db")});
        QCOMPARE(first.status, 0);
        QVERIFY(first.out.contains(QStringLiteral("Operator: Admin")));
        QVERIFY(first.out.contains(QStringLiteral("Password: ")));
        const Run again = punchctl(home.path(), {QStringLiteral("init-db")});
        QVERIFY(again.status != 0);
        QVERIFY(again.err.contains(QStringLiteral("already exists")));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        const QStringList tables = dm.con1().tables();
        for (const char *table : {"userinfo", "Dept", "FingerClient", "equser", "userfinger", "Checkinout", "UserLeave", "Holiday",
                                  "Scheduled0", "Scheduled1", "LoginAdmin"})
            QVERIFY2(tables.contains(QString::fromLatin1(table), Qt::CaseInsensitive), table);
    }

    void deviceAddRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no link") << QStringList{"--number", "1", "--name", "A"} << "either --usb or --ip";
        QTest::newRow("both links") << QStringList{"--number", "1", "--name", "A", "--usb", "--ip", "127.0.0.1"} << "either --usb or --ip";
        QTest::newRow("bad address") << QStringList{"--number", "1", "--name", "A", "--ip", "300.1.1.1"} << "IPv4";
        QTest::newRow("bad port") << QStringList{"--number", "1", "--name", "A", "--ip", "127.0.0.1", "--port", "0"} << "--port";
        QTest::newRow("no name") << QStringList{"--number", "1", "--usb"} << "--name";
        QTest::newRow("repeated number") << QStringList{"--number", "5", "--name", "B", "--usb"} << "Repeated Terminal No or Terminal Name!";
        QTest::newRow("repeated name") << QStringList{"--number", "6", "--name", "gate", "--usb"} << "Repeated Terminal No or Terminal Name!";
    }
    void deviceAddRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestHome home;
        QVERIFY(home.createDatabase());
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "5", "--name", "Gate", "--usb"}).status, 0);
        const Run run = punchctl(home.path(), QStringList{"device", "add"} + arguments);
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(punchctl(home.path(), {"device", "list"}).out, QStringLiteral("5\tGate\tUSB\n"));
    }

    void downloadTwiceWithoutDuplicates()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        TerminalState state;
        state.deviceNumber = 4;
        state.generatePunches(60);
        TerminalSimulator terminal(state);
        SimServerThread server(terminal);
        const quint16 port = server.startServing();
        QVERIFY(port);
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "4", "--name", "Gate", "--ip", "127.0.0.1", "--port",
                                        QString::number(port)}).status,
                 0);
        const Run first = punchctl(home.path(), {"download"});
        QCOMPARE(first.status, 0);
        QCOMPARE(first.out, QStringLiteral("Gate:Success (60 stored, 0 already there)\n"));
        const Run again = punchctl(home.path(), {"download", "--all", "--device", "4"});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("Gate:Success (0 stored, 60 already there)\n"));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct Userid || CheckTime), min(Sensorid) from Checkinout")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 60);
        QCOMPARE(q.value(1).toInt(), 60);
        QCOMPARE(q.value(2).toInt(), 4);
    }

    void reportTablesAndLayouts()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            for (const char *sql : {"insert into Scheduled0 (ClassName,WeekDay,OverTimeHourse,RegularPayRate,OverTimePayRate,RoundClock,DefaultRules) "
                                    "values ('Std',65,8,1,1.5,0,1)",
                                    "insert into userinfo (usercode,name,classid,pay) values (5,'Eve',1,10)",
                                    "insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-03-02 08:00:00',1)",
                                    "insert into Checkinout (Userid,CheckTime,Sensorid) values (5,'2026-03-02 17:30:00',1)"})
                QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        }
        QTemporaryDir out;
        const Run tables = punchctl(home.path(), {"report", "--from", "2026-03-02", "--to", "2026-03-02", "--tables", out.path()});
        QCOMPARE(tables.status, 0);
        QFile detail(out.filePath(QStringLiteral("MemUClass.csv")));
        QVERIFY(detail.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(detail.readAll()),
                 QStringLiteral("UserCode,WeekINC,UDate,WeekDay,InTime,OutTime,InAddType,OutAddType,InAddDeail,OutAddDeail,Hours,WorkHours,OverHours,BreakHours,PayAmount\r\n"
                                "5,1,2026-03-02,Mon,08:00,17:30,,,,,9.5,8,1.5,0,102.5\r\n"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("MemUser.csv"))));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("MemTemp.csv"))));

        const QString csv = out.filePath(QStringLiteral("weekly.csv"));
        QCOMPARE(punchctl(home.path(), {"report", "--from", "2026-03-01", "--to", "2026-03-07", "--layout", "weekly", "--format", "csv", "--out", csv}).status, 0);
        QFile weekly(csv);
        QVERIFY(weekly.open(QIODevice::ReadOnly));
        QVERIFY(weekly.readAll().contains("Total Time,,,9.5,8,0,8,1.5,102.5"));
        const Run wrongKind = punchctl(home.path(), {"report", "--from", "2026-03-01", "--to", "2026-03-07", "--layout", "general", "--format", "csv", "--out", csv});
        QVERIFY(wrongKind.status != 0);
        QVERIFY(wrongKind.err.contains(QStringLiteral("shift")));
        QVERIFY(punchctl(home.path(), {"report", "--from", "2026-13-01", "--to", "2026-03-07", "--tables", out.path()}).status != 0);
    }

    void reportRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("From after To") << QStringList{"--from", "2026-03-08", "--to", "2026-03-01"} << "--from (2026-03-08) is after --to (2026-03-01)";
        QTest::newRow("more than five years") << QStringList{"--from", "2020-01-01", "--to", "2025-01-02"} << "longer than 5 years";
        QTest::newRow("no employee matched") << QStringList{"--from", "2026-03-01", "--to", "2026-03-07", "--employee", "Nobody"}
                                             << "no employee matched";
    }
    void reportRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestHome home;
        QVERIFY(home.createDatabase());
        QTemporaryDir out;
        const Run run = punchctl(home.path(), QStringList{"report"} + arguments + QStringList{"--tables", out.path()});
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("MemUser.csv"))));
    }

    void searchOverLoopback()
    {
        TestHome home;
        TerminalState state;
        state.deviceNumber = 12;
        TerminalSimulator terminal(state);
        SimServerThread server(terminal);
        QVERIFY(server.startServing(0, true));
        home.writeSetting(QStringLiteral("SearchPort"), QString::number(server.udpPort()));
        home.writeSetting(QStringLiteral("SearchLocalPort"), QStringLiteral("0"));
        const Run run = punchctl(home.path(), {"search", "--broadcast", "127.0.0.1", "--seconds", "1"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("12\t00-1A-2B-3C-4D-5E\tSIM-F7\tSIM00001\t127.0.0.1\t5010\tClient  Mode\tV2.4.1\n"));
        QCOMPARE(G_ReadSettingText(SettingKey::SearchBroadcast), QStringLiteral("255.255.255.255")); // the setting is untouched
        QVERIFY(punchctl(home.path(), {"search", "--broadcast", "nowhere"}).status != 0);
    }

    void flashDriveRoundTrip()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode,name,cardnum) values (8,'Gus','77')")));
        }
        QTemporaryDir drive;
        const Run exported = punchctl(home.path(), {"udisk", "export", "--root", drive.path()});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.out, QStringLiteral("Employee Success\nFPrinter Fail\n"));
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            QVERIFY(q.exec(QStringLiteral("delete from userinfo")));
        }
        const Run imported = punchctl(home.path(), {"udisk", "import", "--root", drive.path()});
        QCOMPARE(imported.status, 0);
        QCOMPARE(imported.out, QStringLiteral("Employee:") + drive.path() + QStringLiteral("/MORLA-C/YG\n"));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        QVERIFY(q.exec(QStringLiteral("select name,cardnum from userinfo where usercode=8")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Gus"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("77"));
        QVERIFY(punchctl(home.path(), {"udisk", "import", "--root", drive.path() + QStringLiteral("/missing")}).status != 0);
    }

    void failedTerminalMakesTheRunFail()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        home.writeSetting(QStringLiteral("DevConnectTimeout"), QStringLiteral("500"));
        QCOMPARE(punchctl(home.path(), {"device", "add", "--number", "1", "--name", "Nobody", "--ip", "127.0.0.1", "--port", "1"}).status, 0);
        const Run run = punchctl(home.path(), {"download"});
        QVERIFY(run.status != 0);
        QCOMPARE(run.out, QStringLiteral("Nobody:Fail (Not connected)\n"));
    }
};

QTEST_GUILESS_MAIN(TestPunchctl)
#include "tst_punchctl.moc"
