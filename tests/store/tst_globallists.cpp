/*
 * Tests that load department, shift and device lists from a fresh database into global lists and
 * look entries up in them. Each test builds its own home folder and database through TestHome and
 * TDM, connects with createAndConnect, fills tables with raw SQL through exec, then calls a G_Load
 * function and checks names, values and lookups. Globals such as G_CompanyName and G_SalaryType
 * are set before each load because the loaders read them. G_SalaryType is put back to 0 so that
 * later tests start from the same state.
 */
#include "dm.h"
#include "globallists.h"
#include "listloaders.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTest>

class TestGlobalLists : public QObject
{
    Q_OBJECT

private:
    // Runs one SQL statement on the test connection and fails the test with the statement as its
    // message; it is only called after createAndConnect has succeeded.
    static void exec(const char *sql)
    {
        QSqlQuery q(DM->con1());
        QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
    }

private slots:
    void departmentsCompanyFirst()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        // The company name becomes entry 0 of the department list, so with no Dept rows the list
        // has exactly one entry.
        G_CompanyName = QStringLiteral("Morla");
        QVERIFY(G_LoadDepartments());
        QCOMPARE(G_DeptList.size(), 1);
        QCOMPARE(G_DeptNameOf(QStringLiteral("0")), QStringLiteral("Morla"));
        // An id with no department row, such as "7", falls back to the company name instead of an
        // empty string.
        QCOMPARE(G_DeptNameOf(QStringLiteral("7")), QStringLiteral("Morla"));

        exec("insert into Dept (DeptName) values ('Sales')");
        exec("insert into Dept (DeptName) values ('Works')");
        // The fresh database gives the two rows ids 1 and 2, so after reloading the list is
        // company, Sales, Works with values "0", "1", "2"; the reload replaces the earlier
        // one-entry list instead of adding to it.
        QVERIFY(G_LoadDepartments());
        QCOMPARE(G_DeptList.names(), (QStringList{"Morla", "Sales", "Works"}));
        QCOMPARE(G_DeptNameOf(QStringLiteral("2")), QStringLiteral("Works"));
        // G_IndexOfValue gives the position of a value in the list, and with a null list it gives
        // -1.
        QCOMPARE(G_IndexOfValue(QStringLiteral("2"), &G_DeptList), 2);
        QCOMPARE(G_IndexOfValue(QStringLiteral("2"), nullptr), -1);
    }

    // One entry per row: names that differ only in letter case never merge.
    void oneEntryPerRow()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        G_CompanyName = QStringLiteral("Morla");
        exec("insert into Dept (DeptName) values ('Sales')");
        exec("insert into Dept (DeptName) values ('MORLA')");
        // 'MORLA' is its own row with id 2, so it stays a separate entry even though it matches
        // the company name apart from case.
        QVERIFY(G_LoadDepartments());
        QCOMPARE(G_DeptList.names(), (QStringList{"Morla", "Sales", "MORLA"}));
        QCOMPARE(G_DeptList.value(0), QStringLiteral("0"));
        QCOMPARE(G_DeptList.value(2), QStringLiteral("2"));
        QCOMPARE(G_DeptNameOf(QStringLiteral("0")), QStringLiteral("Morla"));
        QCOMPARE(G_DeptNameOf(QStringLiteral("2")), QStringLiteral("MORLA"));

        exec("insert into Scheduled0 (ClassName,DefaultRules) values ('Day',0)");
        exec("insert into Scheduled0 (ClassName,DefaultRules) values ('Main',1)");
        exec("insert into Scheduled0 (ClassName,DefaultRules) values ('day',0)");
        // Salary type 0 reads Scheduled0. Main has DefaultRules 1 and is listed first, Day and day
        // follow in row order, and day keeps its row id 3 as its value at index 2.
        G_SalaryType = 0;
        QVERIFY(G_LoadShifts());
        QCOMPARE(G_ShiftList.names(), (QStringList{"Main", "Day", "day"}));
        QCOMPARE(G_ShiftList.value(2), QStringLiteral("3"));
    }

    void shiftsDefaultFirstByTable()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        exec("insert into Scheduled0 (ClassName,DefaultRules) values ('Day',0)");
        exec("insert into Scheduled0 (ClassName,DefaultRules) values ('Main',1)");
        exec("insert into Scheduled1 (ClassName,DefaultRules) values ('Night',1)");
        G_SalaryType = 0;
        QVERIFY(G_LoadShifts());
        QCOMPARE(G_ShiftList.names(), (QStringList{"Main", "Day"}));
        // Salary type 1 switches the loader to Scheduled1, so only Night is listed and no
        // Scheduled0 row is mixed in.
        G_SalaryType = 1;
        QVERIFY(G_LoadShifts());
        QCOMPARE(G_ShiftList.names(), QStringList{"Night"});
        // Reset so that tests running later see salary type 0.
        G_SalaryType = 0;
    }

    void devicesWithHints()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createAndConnect());
        exec("insert into FingerClient (ClientNumber,ClientName,LinkMode,IPAddress,Port) values (3,'Gate',1,'127.0.0.1',5010)");
        exec("insert into FingerClient (ClientNumber,ClientName,LinkMode,IPAddress,Port) values (9,'Yard',0,'',0)");
        // The hint file has one section named after device id 1, the first FingerClient row with
        // client number 3; its Sid, SN and LstTime keys are checked below against Gate's fields.
        home.writeFile(QStringLiteral("DevHint.bak"), "[1]\nSid=33\nFireVer=V2.1\nMachineType=F7\nSN=ABC12345\nLstTime=2026-05-01 10:11:12\n");
        QVERIFY(G_LoadDevices());
        QCOMPARE(G_DeviceList.size(), size_t(2));
        // FindByNumber matches the client number and FindById the row id, so "3" finds Gate and
        // "2" finds Yard.
        TDeviceInfo *gate = G_FindDevice(QStringLiteral("3"), FindByNumber);
        QVERIFY(gate);
        QCOMPARE(gate->set.name, QStringLiteral("Gate"));
        QCOMPARE(gate->set.port, 5010);
        QCOMPARE(gate->stat.answeringNumber, 33);
        QCOMPARE(gate->sn.text, QStringLiteral("ABC12345"));
        // A serial taken from the hint file is not marked as fetched.
        QVERIFY(!gate->sn.fetched);
        QCOMPARE(gate->lastConnected.toDbText(), QStringLiteral("2026-05-01 10:11:12"));
        TDeviceInfo *yard = G_FindDevice(QStringLiteral("2"), FindById);
        QVERIFY(yard);
        // Yard has no hint section, so its last-connected time is the fixed default and its
        // firmware is empty.
        QCOMPARE(yard->lastConnected.toDbText(), QStringLiteral("2000-01-01 00:00:00"));
        QCOMPARE(yard->para1.firmware, QString());
        QVERIFY(!G_FindDevice(QStringLiteral("4"), FindByNumber));

        yard->sn.text = QStringLiteral("XYZ");
        yard->stat.answeringNumber = 9;
        // Writing Yard's hint adds section "2" with its serial and last-connected time, while
        // section 1 keeps the serial it had before.
        G_DeviceHint(*yard, true);
        const ProfileFile hints(home.path() + QStringLiteral("DevHint.bak"));
        QCOMPARE(hints.readString(QStringLiteral("2"), QStringLiteral("SN"), QString()), QStringLiteral("XYZ"));
        QCOMPARE(hints.readString(QStringLiteral("2"), QStringLiteral("LstTime"), QString()), QStringLiteral("2000-01-01 00:00:00"));
        QCOMPARE(hints.readString(QStringLiteral("1"), QStringLiteral("SN"), QString()), QStringLiteral("ABC12345"));
    }
};

QTEST_GUILESS_MAIN(TestGlobalLists)
#include "tst_globallists.moc"
