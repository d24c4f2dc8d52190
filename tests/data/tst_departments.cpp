/*
 * Data-driven Qt tests of Departments on a DataBench database seeded with Sales (id 1) and Works
 * (id 2). names runs add, rename or checkName from one table, then compares ok and the
 * duplicate-key flag, the stored rows and what list returns. removeMovesItsEmployees removes Sales
 * and checks that its employee is moved to department 0. With a table's delete or update refused,
 * it checks instead that the call reports RefusalText and leaves the database snapshot unchanged.
 */
#include "databench.h"
#include "departments.h"
#include "refusals.h"
#include "sqlhelpers.h"

#include <QTest>

class TestDepartments : public QObject
{
    Q_OBJECT

private slots:
    // Sales (1) and Works (2); names compare without regard to case.
    void names_data()
    {
        QTest::addColumn<QString>("action"); // add, rename or check
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        // Expected Dept rows as "Deptid|DeptName" in id order after the call.
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("add") << "add" << qint64(0) << "Office" << false << QStringList{"1|Sales", "2|Works", "3|Office"};
        // "works" differs from "Works" only in case, so it counts as taken and no third row is
        // added.
        QTest::newRow("add a taken name") << "add" << qint64(0) << "works" << true << QStringList{"1|Sales", "2|Works"};
        QTest::newRow("rename") << "rename" << qint64(1) << "Retail" << false << QStringList{"1|Retail", "2|Works"};
        // Renaming a department to its own name succeeds and leaves the row unchanged.
        QTest::newRow("rename to its own name") << "rename" << qint64(1) << "Sales" << false << QStringList{"1|Sales", "2|Works"};
        QTest::newRow("rename to another's name") << "rename" << qint64(1) << "Works" << true << QStringList{"1|Sales", "2|Works"};
        QTest::newRow("the company takes a department's name") << "check" << qint64(0) << "Sales" << true << QStringList{"1|Sales", "2|Works"};
        QTest::newRow("the company takes a new name") << "check" << qint64(0) << "Acme" << false << QStringList{"1|Sales", "2|Works"};
    }
    void names()
    {
        QFETCH(QString, action);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(bool, taken);
        QFETCH(QStringList, stored);
        DataBench bench;
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Works')"));
        Departments departments(bench.db());
        const DbResult result = action == QLatin1String("add") ? departments.add(name)
            : action == QLatin1String("rename")                ? departments.rename(id, name)
                                                               : departments.checkName(id, name);
        // A taken name must fail exactly as a duplicate key, and any other outcome fails the row.
        QCOMPARE(result.ok(), !taken);
        QCOMPARE(result.isDuplicateKey(), taken);
        QCOMPARE(queryRows(QStringLiteral("select Deptid,DeptName from Dept order by Deptid")), stored);
        QList<Department> listed;
        // list must return as many departments as the table holds.
        QVERIFY(departments.list(&listed));
        QCOMPARE(listed.size(), stored.size());
    }

    void removeMovesItsEmployees_data()
    {
        // refusedTable names the table on which refuseStatements blocks the kind of statement
        // given in the statement column.
        QTest::addColumn<QString>("refusedTable"); // empty: nothing refused
        QTest::addColumn<QString>("statement");
        QTest::newRow("removed") << "" << "";
        QTest::newRow("delete refused") << "Dept" << "delete";
        QTest::newRow("moving the employees refused") << "userinfo" << "update";
    }
    void removeMovesItsEmployees()
    {
        QFETCH(QString, refusedTable);
        QFETCH(QString, statement);
        DataBench bench;
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Works')"));
        execSql(QStringLiteral("insert into userinfo (usercode,deptid) values (1,1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,deptid) values (2,2)"));
        // Armed after seeding, so the inserts above still go through.
        if (!refusedTable.isEmpty())
            refuseStatements(refusedTable, statement);
        // Taken after arming, so a refused remove must leave everything as it was. A delete that
        // went through before the update was refused would show up as a difference.
        const QStringList before = databaseSnapshot();
        const DbResult result = Departments(bench.db()).remove(1);
        if (!refusedTable.isEmpty()) {
            QCOMPARE(result.message(), RefusalText);
            QCOMPARE(databaseSnapshot(), before);
            return;
        }
        QVERIFY(result);
        QCOMPARE(queryRows(QStringLiteral("select DeptName from Dept")), QStringList{"Works"});
        // Employee 1 of the removed Sales now has deptid 0, and employee 2 of Works is untouched.
        QCOMPARE(queryRows(QStringLiteral("select usercode,deptid from userinfo order by usercode")), (QStringList{"1|0", "2|2"}));
    }
};

QTEST_GUILESS_MAIN(TestDepartments)
#include "tst_departments.moc"
