/*
 * Tests the employee data layer (Employees) against a DataBench database: filtered lists and grid
 * selects, number and name lookups, the save rules and their refusal kinds, saving an employee
 * together with fingerprint templates, removal, and multi-row changes that must keep every row or
 * none. Each slot builds its own DataBench, seeds rows with execSql, calls Employees on bench.db()
 * and reads the tables back with queryRows. In the refusal cases, refuseStatements is installed
 * before databaseSnapshot is taken. A later snapshot equal to the first then proves that the
 * failed operation left every table as it was.
 */
#include "databench.h"
#include "employees.h"
#include "refusals.h"
#include "sqlhelpers.h"

#include <QSqlQuery>
#include <QTest>

// Registers EmployeeSaveRefusal as a metatype so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(EmployeeSaveRefusal)

namespace {

// Ann (1, Sales, card 111), Bob (2, Works), Cyd (3, no department), Dee (10, Sales).
void seed()
{
    // Only Ann has a card, so the save rules can test a card clash with her "111" and a name clash
    // with her name.
    execSql(QStringLiteral("insert into userinfo (id,usercode,name,deptid,cardnum) values (1,1,'Ann',1,'111')"));
    execSql(QStringLiteral("insert into userinfo (id,usercode,name,deptid,cardnum) values (2,2,'Bob',2,'')"));
    // Cyd's deptid 0 sorts ahead of departments 1 and 2, which is why the by-department listing
    // starts with usercode 3.
    execSql(QStringLiteral("insert into userinfo (id,usercode,name,deptid,cardnum) values (3,3,'Cyd',0,'')"));
    // Dee's id 4 differs from her usercode 10, so a lookup that returns 10 is reading usercode.
    // The highest usercode, 10, is also what makes nextNumber expect 11.
    execSql(QStringLiteral("insert into userinfo (id,usercode,name,deptid,cardnum) values (4,10,'Dee',1,'')"));
}

// Turns rows into their usercodes as decimal text, keeping list order, so the comparison checks
// order as well as membership.
QStringList codes(const QList<EmployeeRow> &rows)
{
    QStringList list;
    for (const EmployeeRow &row : rows)
        list << QString::number(row.userCode);
    return list;
}

} // namespace

class TestEmployees : public QObject
{
    Q_OBJECT

private slots:
    void lists_data()
    {
        QTest::addColumn<qint64>("dept");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchesNumber");
        QTest::addColumn<bool>("byDepartment");
        QTest::addColumn<QStringList>("listed");
        // Ordered as numbers, so 10 comes last; ordered as text it would come between 1 and 2.
        QTest::newRow("everybody by number") << qint64(0) << "" << true << false << QStringList{"1", "2", "3", "10"};
        // Department 0 (Cyd) comes first, then department 1 with 1 and 10 in number order, then
        // department 2 (Bob).
        QTest::newRow("everybody by department") << qint64(0) << "" << false << true << QStringList{"3", "1", "10", "2"};
        QTest::newRow("one department") << qint64(1) << "" << false << false << QStringList{"1", "10"};
        // The text "1" appears inside usercodes 1 and 10 but not 2 or 3.
        QTest::newRow("part of a number") << qint64(0) << "1" << true << false << QStringList{"1", "10"};
        // With number matching off, "1" is looked for only in the names, and no name has a digit.
        QTest::newRow("numbers not searched") << qint64(0) << "1" << false << false << QStringList();
        // Only "Dee" contains an e once case is ignored; Ann, Bob and Cyd have none.
        QTest::newRow("part of a name, any case") << qint64(0) << "E" << false << false << QStringList{"10"};
        // The text must reach the query as a plain value. If it were read as SQL, the or '1'='1
        // part would make the condition true for every row.
        QTest::newRow("a quote is a character") << qint64(0) << "x' or '1'='1" << true << false << QStringList();
        // No department has id -1, so the listing must come back empty rather than fall back to
        // everybody.
        QTest::newRow("an unsaved department lists nobody") << qint64(-1) << "" << true << false << QStringList();
    }
    void lists()
    {
        QFETCH(qint64, dept);
        QFETCH(QString, text);
        QFETCH(bool, matchesNumber);
        QFETCH(bool, byDepartment);
        QFETCH(QStringList, listed);
        DataBench bench;
        seed();
        // Fields in order: department, search text, whether numbers are searched, whether to order
        // by department.
        EmployeeFilter filter{dept, text, matchesNumber, byDepartment};
        QList<EmployeeRow> rows;
        QVERIFY(Employees(bench.db()).list(filter, &rows));
        QCOMPARE(codes(rows), listed);
        // The grid select must give the same usercodes, in the same order, as list does for the
        // same filter.
        GridRows grid = Employees(bench.db()).select(filter);
        QVERIFY(grid.result);
        QStringList gridCodes;
        while (grid.query.next())
            gridCodes << grid.query.value(QStringLiteral("usercode")).toString();
        QCOMPARE(gridCodes, listed);
    }

    void lookups()
    {
        DataBench bench;
        Employees employees(bench.db());
        qint64 number = 0;
        QVERIFY(employees.nextNumber(&number));
        QCOMPARE(number, qint64(1)); // no employees yet
        seed();
        QVERIFY(employees.nextNumber(&number));
        // 11 is one past the highest usercode, 10; the row count and the highest id are both 4.
        QCOMPARE(number, qint64(11));
        QStringList names;
        QVERIFY(employees.names(1, &names));
        // Department 1 holds Ann and Dee; Bob in department 2 and Cyd in 0 stay out.
        QCOMPARE(names, (QStringList{"Ann", "Dee"}));
        QList<qint64> found;
        QVERIFY(employees.numbers(QStringLiteral("Bob"), 1, &found)); // a name wins over the department
        QCOMPARE(found, QList<qint64>{2});
        // An empty name falls back to the department, giving usercodes 1 and 10 rather than ids 1
        // and 4.
        QVERIFY(employees.numbers(QString(), 1, &found));
        QCOMPARE(found, (QList<qint64>{1, 10}));
        qint64 count = 0;
        QVERIFY(employees.count(&count));
        QCOMPARE(count, qint64(4));
    }

    void saveRules_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<EmployeeSaveRefusal>("refusal");
        QTest::addColumn<QString>("stored"); // usercode|name|cardnum of the saved row
        QTest::newRow("new") << qint64(-1) << "11" << "Eve" << "222" << EmployeeSaveRefusal::None << "11|Eve|222";
        // A repeated name is accepted when no card is given.
        QTest::newRow("same name, no card") << qint64(-1) << "11" << "Ann" << "" << EmployeeSaveRefusal::None << "11|Ann|";
        // A card written as -1 counts as no card here, and it is stored as the text -1.
        QTest::newRow("same name, no card written -1") << qint64(-1) << "11" << "Ann" << "-1" << EmployeeSaveRefusal::None << "11|Ann|-1";
        // Surrounding spaces are ignored, so " 111 " clashes with Ann's card 111.
        QTest::newRow("card taken") << qint64(-1) << "11" << "Eve" << " 111 " << EmployeeSaveRefusal::CardOrNameTaken << "";
        // The same name "Ann" with a card given is refused under the same kind as a card clash.
        QTest::newRow("name taken, card given") << qint64(-1) << "11" << "Ann" << "333" << EmployeeSaveRefusal::CardOrNameTaken << "";
        // Usercode 2 already belongs to Bob.
        QTest::newRow("number taken") << qint64(-1) << "2" << "Eve" << "" << EmployeeSaveRefusal::NumberRefused << "";
        // "1x" does not read as a whole number, so it is refused before any uniqueness check.
        QTest::newRow("number no whole number") << qint64(-1) << "1x" << "Eve" << "" << EmployeeSaveRefusal::NumberRefused << "";
        // Id 1 is Ann herself, so her own card 111 and number 1 do not count as taken.
        QTest::newRow("own card kept") << qint64(1) << "1" << "Anna" << "111" << EmployeeSaveRefusal::None << "1|Anna|111";
        // Modifying id 99, which has no row, is reported as a database refusal rather than
        // creating a row.
        QTest::newRow("modified employee gone") << qint64(99) << "12" << "Eve" << "" << EmployeeSaveRefusal::Database << "";
        // Ann (id 1) may not take number 2, which is Bob's.
        QTest::newRow("modified onto another's number") << qint64(1) << "2" << "Ann" << "" << EmployeeSaveRefusal::NumberRefused << "";
    }
    void saveRules()
    {
        QFETCH(qint64, id);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, card);
        QFETCH(EmployeeSaveRefusal, refusal);
        QFETCH(QString, stored);
        DataBench bench;
        seed();
        const QStringList before = databaseSnapshot();
        EmployeeEdit edit;
        edit.id = id;
        edit.userCode = number;
        edit.name = name;
        edit.cardNumber = card;
        // Every case saves into department 2, so the department never decides the outcome.
        edit.deptId = 2;
        // why starts as Database, so a case expecting None passes only if save actually writes
        // None back.
        EmployeeSaveRefusal why = EmployeeSaveRefusal::Database;
        const DbResult result = Employees(bench.db()).save(edit, &why);
        QCOMPARE(why, refusal);
        // The result reports success exactly when no refusal is given.
        QCOMPARE(result.ok(), refusal == EmployeeSaveRefusal::None);
        if (refusal != EmployeeSaveRefusal::None) {
            QVERIFY(!result.message().isEmpty());
            // A refused save must leave every table as it was.
            QCOMPARE(databaseSnapshot(), before);
        } else {
            // The saved row is found by usercode, the number text; for "new" that is 11, giving
            // 11|Eve|222.
            QCOMPARE(queryRows(QStringLiteral("select usercode,name,cardnum from userinfo where usercode=%1").arg(number)), QStringList{stored});
        }
    }

    // The employee and its templates are saved together or not at all.
    void saveWithTemplates_data()
    {
        QTest::addColumn<bool>("templatesRefused");
        QTest::newRow("saved") << false;
        QTest::newRow("template refused") << true;
    }
    void saveWithTemplates()
    {
        QFETCH(bool, templatesRefused);
        DataBench bench;
        seed();
        // A leftover template with fid 5 sits under usercode 11 before Eve gets that number. The
        // success check expects only fids 1 and 2, so saving clears it.
        execSql(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (11,5,%1)").arg(blobLiteral(QStringLiteral("00")))); // left by an old employee 11
        if (templatesRefused)
            refuseStatements(QStringLiteral("userfinger"), QStringLiteral("insert"), QStringLiteral("new.fid = 2"));
        const QStringList before = databaseSnapshot();
        EmployeeEdit edit;
        edit.userCode = QStringLiteral("11");
        edit.name = QStringLiteral("Eve");
        // Two 338-byte templates for fingers 1 and 2, each filled with a different byte.
        edit.fingers = QList<FingerTemplate>{{1, QByteArray(338, '\x01')}, {2, QByteArray(338, '\x02')}};
        EmployeeSaveRefusal why = EmployeeSaveRefusal::None;
        const DbResult result = Employees(bench.db()).save(edit, &why);
        if (templatesRefused) {
            QCOMPARE(why, EmployeeSaveRefusal::Database);
            // The refusal's own text is passed through as the result message.
            QCOMPARE(result.message(), RefusalText);
            QCOMPARE(databaseSnapshot(), before);
        } else {
            QVERIFY(result);
            // Both templates are stored at full length, and the old fid 5 row is gone.
            QCOMPARE(queryRows(QStringLiteral("select fid,length(fdata) from userfinger where usercode=11 order by fid")), (QStringList{"1|338", "2|338"}));
        }
    }

    // Removing employee 7 deletes their userinfo, equser, userleave and userfinger rows, but keeps
    // their Checkinout punches. Bob (8) is untouched.
    void removeKeepsPunches()
    {
        DataBench bench;
        for (const char *sql : {"insert into userinfo (usercode,name) values (7,'Ann')", "insert into userinfo (usercode,name) values (8,'Bob')",
                                "insert into equser (eqnum,usercode) values (1,7)", "insert into userleave (userid,LeaveClassid) values (7,1)",
                                "insert into userleave (userid,LeaveClassid) values (8,1)", "insert into userfinger (usercode,fid) values (7,1)",
                                "insert into Checkinout (Userid,CheckTime,Sensorid) values (7,'2026-01-05 08:00:00',1)"})
            execSql(QString::fromLatin1(sql));
        QVERIFY(Employees(bench.db()).remove({7}));
        QCOMPARE(queryRows(QStringLiteral("select usercode from userinfo")), QStringList{"8"});
        QCOMPARE(queryRows(QStringLiteral("select count(*) from equser")), QStringList{"0"});
        // Only employee 7's leave goes; Bob's row with userid 8 stays.
        QCOMPARE(queryRows(QStringLiteral("select userid from userleave")), QStringList{"8"});
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userfinger")), QStringList{"0"});
        // The punch of the removed employee 7 is still there.
        QCOMPARE(queryRows(QStringLiteral("select Userid from Checkinout")), QStringList{"7"});
    }

    // A refusal anywhere in a multi-statement operation leaves every table as it was.
    void refusedChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("when");
        // Only usercode 3's row is refused, so the rows of 1 and 2 may already be deleted when the
        // refusal comes, and must be restored.
        QTest::newRow("remove: the last employee's row") << "remove" << "userinfo" << "delete" << "old.usercode = 3";
        // An empty condition refuses every delete on userfinger, which hits the template given to
        // employee 2 below.
        QTest::newRow("remove: a template") << "remove" << "userfinger" << "delete" << "";
        // Only usercode 3's update is refused, while 1 and 2 move to department 7.
        QTest::newRow("change department: one of them") << "changeDepartment" << "userinfo" << "update" << "old.usercode = 3";
    }
    void refusedChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, table);
        QFETCH(QString, statement);
        QFETCH(QString, when);
        DataBench bench;
        seed();
        // Gives remove an equser row and a template to delete, so more than one table is involved.
        execSql(QStringLiteral("insert into equser (eqnum,usercode) values (1,1)"));
        execSql(QStringLiteral("insert into userfinger (usercode,fid) values (2,1)"));
        refuseStatements(table, statement, when);
        const QStringList before = databaseSnapshot();
        Employees employees(bench.db());
        // Both operations act on the same three employees; changeDepartment targets department 7.
        const DbResult result = operation == QLatin1String("remove") ? employees.remove({1, 2, 3}) : employees.changeDepartment({1, 2, 3}, 7);
        QVERIFY(!result);
        QCOMPARE(result.message(), RefusalText);
        QCOMPARE(databaseSnapshot(), before);
    }

    // Chosen rows are named by bound values, in groups the engine accepts.
    void manyEmployeesChangeDepartment()
    {
        DataBench bench;
        QList<qint64> all;
        {
            // The block ends the prepared insert before Employees works on the same connection.
            QSqlQuery q(bench.db());
            q.prepare(QStringLiteral("insert into userinfo (usercode) values (?)"));
            for (qint64 code = 1; code <= 1200; ++code) {
                q.addBindValue(code);
                QVERIFY(q.exec());
                all << code;
            }
        }
        // All 1200 usercodes are passed in one call.
        QVERIFY(Employees(bench.db()).changeDepartment(all, 4));
        // Anything short of 1200 would mean part of the chosen rows was never updated.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userinfo where deptid = 4")), QStringList{"1200"});
    }
};

// Builds main with QCoreApplication, since these tests need no GUI.
QTEST_GUILESS_MAIN(TestEmployees)
#include "tst_employees.moc"
