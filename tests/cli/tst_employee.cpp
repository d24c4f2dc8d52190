// punchctl employee export|import|assign: the Employee section's buttons without a screen.

#include "dm.h"
#include "settings.h"
#include "simserver.h"
#include "sqlhelpers.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

namespace {

struct Run
{
    // Stays -1 for a run that crashed or was killed, so it never matches an expected status.
    int status = -1;
    QString out;
    QString err;
};

// Runs the binary at PUNCHCTL_PATH with "--home" and the test folder ahead of the given arguments,
// and waits up to 60 seconds.
Run punchctl(const QString &home, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PUNCHCTL_PATH), QStringList{QStringLiteral("--home"), home} + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A database with departments Sales (1) and Works (2), employees 1 to 3 and a template.
struct CliBench
{
    // Each statement runs directly on the database file; a failing one fails the test with the
    // statement itself as the message.
    CliBench()
    {
        QVERIFY(home.createDatabase());
        // Ann has card 111 and door access, Bob card '-1', and Cyd department 0 with an empty
        // card; only employee 1 has a fingerprint row.
        for (const char *sql : {"insert into Dept (DeptName) values ('Sales')", "insert into Dept (DeptName) values ('Works')",
                                "insert into userinfo (usercode,name,deptid,cardnum,opendoor) values (1,'Ann',1,'111',1)",
                                "insert into userinfo (usercode,name,deptid,cardnum,opendoor) values (2,'Bob',2,'-1',0)",
                                "insert into userinfo (usercode,name,deptid,cardnum,opendoor) values (3,'Cyd',0,'',0)",
                                "insert into userfinger (usercode,fid,fdata) values (1,1,zeroblob(338))"})
            QVERIFY2(execOnFile(home.databasePath(), QString::fromLatin1(sql)), sql);
    }
    // Gives each row as fields joined by '|', read on a connection held for this call only; a
    // failed connection yields the single row "no database", so a comparison fails with a readable
    // value.
    QStringList rows(const QString &sql) const
    {
        TDM dm;
        return dm.connectTo(G_DBConnection) ? queryRows(sql) : QStringList{QStringLiteral("no database")};
    }
    // Returns the path of `name` in the test folder, joined without a separator; only non-empty
    // `bytes` are written, so with none it just names a file a command is to create.
    QString file(const QString &name, const QByteArray &bytes = {}) const
    {
        const QString path = home.path() + name;
        if (!bytes.isEmpty()) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        return path;
    }
    TestHome home;
};

const QString Employees = QStringLiteral("select usercode,name,deptid,cardnum,opendoor from userinfo order by usercode");

} // namespace

class TestEmployeeCommand : public QObject
{
    Q_OBJECT

private slots:
    // Exporting to a name ending in .xls must write staff.xlsx instead and leave no .xls file; the
    // sheet is then imported into an emptied table.
    void exportedSheetImportsBack()
    {
        CliBench bench;
        const Run exported = punchctl(bench.home.path(), {"employee", "export", "--out", bench.file("staff.xls")});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.out, QStringLiteral("Success\n"));
        QVERIFY2(exported.err.contains(QStringLiteral("3 employee(s) written to ") + bench.file("staff.xlsx")), qPrintable(exported.err));
        QVERIFY(!QFile::exists(bench.file("staff.xls")));
        QVERIFY(execOnFile(bench.home.databasePath(), QStringLiteral("delete from userinfo")));
        const Run imported = punchctl(bench.home.path(), {"employee", "import", bench.file("staff.xlsx")});
        QCOMPARE(imported.status, 0);
        QCOMPARE(imported.out, QStringLiteral("Success:3\n"));
        // Departments come back by name; no card comes back as -1.
        QCOMPARE(bench.rows(Employees), (QStringList{"1|Ann|1|111|1", "2|Bob|2|-1|0", "3|Cyd|0|-1|0"}));
    }

    // Each row holds the arguments after "employee import" as names in the test folder, the CSV,
    // the expected status, the exact standard output and a part of standard error.
    void importSaysWhatWentWrong_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("csv"); // written as sheet.csv
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Employee 1 exists already, 9 is new and "x" is no number: only 9 is added, and the
        // status stays 0 although rows were skipped.
        QTest::newRow("rows skipped are named") << QStringList{"sheet.csv"} << QByteArray("UserCode,Name\r\n1,Again\r\n9,New\r\nx,Bad\r\n") << 0
                                                << "Success:1\n" << "row 2 skipped: ";
        QTest::newRow("headings do not match") << QStringList{"sheet.csv"} << QByteArray("Number,Name\r\n9,New\r\n") << 1 << ""
                                               << "file fields and soft fields does not match!";
        QTest::newRow("unreadable file") << QStringList{"sheet.csv"} << QByteArray("Name\r\n\"open") << 1 << "" << "cannot be read";
        // Naming no file is a usage error with status 2; an empty csv writes no sheet.csv.
        QTest::newRow("no file named") << QStringList{} << QByteArray() << 2 << "" << "name one spreadsheet file";
    }
    void importSaysWhatWentWrong()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, csv);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        CliBench bench;
        bench.file(QStringLiteral("sheet.csv"), csv);
        // Names become paths in the test folder, so the command does not depend on its working
        // directory.
        for (QString &argument : arguments)
            argument = bench.file(argument);
        const QStringList before = bench.rows(Employees);
        const Run run = punchctl(bench.home.path(), QStringList{"employee", "import"} + arguments);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // Only the first row succeeds, adding employee 9, so 3 rows become 4; any failure must
        // leave 3.
        QCOMPARE(bench.rows(Employees).size(), before.size() + (status == 0 ? 1 : 0));
    }

    // Each row holds the arguments after "employee assign", the expected status and output, and
    // the equser rows as "eqnum|usercode" afterwards; 2|3 is set up before every run, so every
    // list holds it.
    void assign_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withDoor"); // a third terminal nobody answers for
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QStringList>("assigned");
        QTest::newRow("two employees to Gate 1") << QStringList{"--device", "1", "1", "2"} << false << 0 << "Success\n" << "" << QStringList{"1|1", "1|2", "2|3"};
        QTest::newRow("both terminals") << QStringList{"--device", "2", "--device", "1", "1"} << false << 0 << "Success\n" << ""
                                        << QStringList{"1|1", "2|1", "2|3"};
        // Only terminal 1 is named, yet Door is reported failing and the status is 1, while the
        // 1|1 row is still stored.
        QTest::newRow("an unreachable terminal fails") << QStringList{"--device", "1", "1"} << true << 1 << "Door:Fail (1)\n"
                                                       << "Door:Not connected" << QStringList{"1|1", "2|3"};
        QTest::newRow("unknown terminal") << QStringList{"--device", "7", "1"} << false << 1 << "" << "no terminal with number \"7\"" << QStringList{"2|3"};
        QTest::newRow("unknown employee") << QStringList{"--device", "1", "9"} << false << 1 << "" << "no employee with number 9" << QStringList{"2|3"};
        QTest::newRow("no terminal named") << QStringList{"1"} << false << 2 << "" << "--device" << QStringList{"2|3"};
    }
    void assign()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withDoor);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, assigned);
        CliBench bench;
        TerminalState state1;
        state1.deviceNumber = 1;
        TerminalSimulator gate1(state1);
        SimServerThread server1(gate1);
        TerminalState state2;
        state2.deviceNumber = 2;
        TerminalSimulator gate2(state2);
        SimServerThread server2(gate2);
        QList<std::pair<QString, quint16>> terminals{{"Gate 1", server1.startServing()}, {"Gate 2", server2.startServing()}};
        if (withDoor) {
            // The probe only finds a free port and is destroyed when this block ends, so Door
            // names a port that nobody listens on.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            terminals.append({"Door", probe.serverPort()});
        }
        // Each terminal's number is its list position plus one: Gate 1 is 1, Gate 2 is 2 and Door
        // is 3.
        for (int i = 0; i < terminals.size(); ++i)
            QCOMPARE(punchctl(bench.home.path(), {"device", "add", "--number", QString::number(i + 1), "--name", terminals.at(i).first, "--ip",
                                                  "127.0.0.1", "--port", QString::number(terminals.at(i).second)})
                         .status,
                     0);
        // This is the assignment that every case expects to survive.
        QVERIFY(execOnFile(bench.home.databasePath(), QStringLiteral("insert into equser (eqnum,usercode) values (2,3)")));
        const Run run = punchctl(bench.home.path(), QStringList{"employee", "assign"} + arguments);
        QVERIFY2(run.status == status, qPrintable(run.out + run.err));
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QCOMPARE(bench.rows(QStringLiteral("select eqnum,usercode from equser order by eqnum,usercode")), assigned);
        // Employee 1 reaching terminal 1 must arrive as the simulator's first user with one
        // template, the bench's single fingerprint row.
        if (assigned.contains(QStringLiteral("1|1"))) {
            QCOMPARE(gate1.state().users.first().userCode, qint64(1));
            QCOMPARE(gate1.state().templates.size(), 1);
        }
    }
};

QTEST_MAIN(TestEmployeeCommand)
#include "tst_employee.moc"
