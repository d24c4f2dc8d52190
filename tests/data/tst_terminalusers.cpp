/*
 * Tests TerminalUsers, which merges employee records into userinfo and keeps equser, the table of
 * which employee is on which terminal. merge() is checked row by row: a stored name wins over the
 * incoming one, an empty stored name is filled in, and the NamelessUser choice decides whether a
 * nameless employee takes its code as its name. A merge whose update is refused must also undo its
 * insert. The assignment tests check the lookups per terminal and per employee, that a "-1" card
 * comes back as no card, and removal from one terminal or from all of them.
 */
#include "databench.h"
#include "refusals.h"
#include "sqlhelpers.h"
#include "terminalusers.h"

#include <QTest>

// Lets NamelessUser travel as a QTest data column.
Q_DECLARE_METATYPE(NamelessUser)

namespace {

// Every field the merge writes gets its own distinct value, so each lands visibly in its column of
// the expected row.
TerminalUser user(qint64 code, const QString &name)
{
    TerminalUser u;
    u.userCode = code;
    u.name = name;
    u.password = QStringLiteral("0042");
    u.cardNumber = QStringLiteral("777");
    u.deptId = 2;
    u.groupId = 3;
    u.attType = 4;
    u.finger = 3;
    u.hpwd = 1;
    u.other = 64;
    return u;
}

} // namespace

class TestTerminalUsers : public QObject
{
    Q_OBJECT

private slots:
    // Ann (1) is stored with a name, 2 without one.
    void merge_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<NamelessUser>("nameless");
        QTest::addColumn<bool>("keep");
        // Both stored employees start with keep 6, so a final 9 shows the incoming keep was
        // written and a final 6 shows it was left alone.
        QTest::addColumn<QString>("row"); // usercode|name|pwd|cardnum|deptid|groupid|atttype|finger|hpwd|keep|other
        QTest::newRow("new employee") << qint64(5) << "Eve" << NamelessUser::StaysNameless << true << "5|Eve|0042|777|2|3|4|3|1|9|64";
        // Ann's stored name beats the incoming "Zed"; the other columns still take the incoming
        // values.
        QTest::newRow("a stored name stays") << qint64(1) << "Zed" << NamelessUser::StaysNameless << true << "1|Ann|0042|777|2|3|4|3|1|9|64";
        QTest::newRow("a missing name is taken") << qint64(2) << "Bo" << NamelessUser::StaysNameless << true << "2|Bo|0042|777|2|3|4|3|1|9|64";
        // With StaysNameless an empty incoming name leaves the name column empty; TakesNumber in
        // the next row writes the code "2" instead.
        QTest::newRow("nameless stays nameless") << qint64(2) << "" << NamelessUser::StaysNameless << true << "2||0042|777|2|3|4|3|1|9|64";
        QTest::newRow("nameless takes the number") << qint64(2) << "" << NamelessUser::TakesNumber << true << "2|2|0042|777|2|3|4|3|1|9|64";
        // Ann already has a name, so TakesNumber changes nothing there, and with keep unset the
        // stored 6 survives.
        QTest::newRow("keep left as stored") << qint64(1) << "" << NamelessUser::TakesNumber << false << "1|Ann|0042|777|2|3|4|3|1|6|64";
    }
    void merge()
    {
        QFETCH(qint64, code);
        QFETCH(QString, name);
        QFETCH(NamelessUser, nameless);
        QFETCH(bool, keep);
        QFETCH(QString, row);
        DataBench bench;
        execSql(QStringLiteral("insert into userinfo (usercode,name,keep) values (1,'Ann',6)"));
        execSql(QStringLiteral("insert into userinfo (usercode,keep) values (2,6)"));
        TerminalUser merged = user(code, name);
        // keep is a std::optional<int> (see the assignments test), so leaving it unset asks the
        // merge to keep the stored value.
        if (keep)
            merged.keep = 9;
        QVERIFY(TerminalUsers(bench.db()).merge(merged, nameless));
        QCOMPARE(queryRows(QStringLiteral("select usercode,name,pwd,cardnum,deptid,groupid,atttype,finger,hpwd,keep,other from userinfo where usercode=%1").arg(code)),
                 QStringList{row});
    }

    void refusedMergeLeavesTheEmployee_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::newRow("new employee") << qint64(5);
        QTest::newRow("stored employee") << qint64(1);
    }
    void refusedMergeLeavesTheEmployee()
    {
        QFETCH(qint64, code);
        DataBench bench;
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann')"));
        // Every update of userinfo is refused. For code 5, the unchanged snapshot shows that the
        // merge's insert was rolled back together with the refused update.
        refuseStatements(QStringLiteral("userinfo"), QStringLiteral("update"));
        const QStringList before = databaseSnapshot();
        QCOMPARE(TerminalUsers(bench.db()).merge(user(code, QStringLiteral("Eve")), NamelessUser::StaysNameless).message(), RefusalText);
        QCOMPARE(databaseSnapshot(), before); // a new employee's insert went with it
    }

    void assignments()
    {
        DataBench bench;
        execSql(QStringLiteral("insert into userinfo (usercode,name,pwd,keep,other) values (1,'Ann','12',5,'3')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (2,'Bob')"));
        TerminalUsers users(bench.db());
        // The third argument is read back later as fingerMask, so the first row of terminal 4
        // carries mask 3.
        QVERIFY(users.assign(4, 1, 3));
        QVERIFY(users.assign(4, 2, 0));
        QVERIFY(users.assign(5, 2, 0));
        QList<TerminalUser> assigned;
        // Employee 0 lists everyone on terminal 4, here Ann and Bob; employee 1 narrows the list
        // to Ann alone.
        QVERIFY(users.assignedTo(4, 0, &assigned));
        QCOMPARE(assigned.size(), 2);
        QVERIFY(users.assignedTo(4, 1, &assigned));
        QCOMPARE(assigned.size(), 1);
        QCOMPARE(assigned.first().password, QStringLiteral("12"));
        QCOMPARE(assigned.first().keep, std::optional<int>(5));
        // other is stored as the text '3' and comes back as the integer 3.
        QCOMPARE(assigned.first().other, 3);
        QList<TerminalAssignment> rows;
        QVERIFY(users.assignments(4, &rows));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().fingerMask, 3);
        // Only terminal 4's assignments go, so Bob stays on terminal 5.
        QVERIFY(users.clearTerminal(4));
        QCOMPARE(queryRows(QStringLiteral("select eqnum,usercode from equser")), QStringList{"5|2"});
    }

    void oneEmployeesTerminals()
    {
        DataBench bench;
        execSql(QStringLiteral("insert into userinfo (usercode,name,cardnum) values (1,'Ann','-1')"));
        TerminalUsers users(bench.db());
        for (const int terminal : {4, 5, 6})
            QVERIFY(users.assign(terminal, 1, 0));
        // Employee 2 has no userinfo row, yet the assignment is kept, as the "4|2" rows below
        // show.
        QVERIFY(users.assign(4, 2, 0));
        QList<int> terminals;
        QVERIFY(users.terminalsOf(1, &terminals));
        // Only employee 1's terminals are returned; employee 2's assignment to terminal 4 is not
        // counted.
        QCOMPARE(terminals, (QList<int>{4, 5, 6}));
        QList<TerminalUser> sent;
        QVERIFY(users.assignedTo(5, 1, &sent));
        QCOMPARE(sent.first().cardNumber, QString()); // "-1" is no card for a terminal
        QVERIFY(users.unassign(5, 1));
        QCOMPARE(queryRows(QStringLiteral("select eqnum,usercode from equser order by eqnum,usercode")), (QStringList{"4|1", "4|2", "6|1"}));
        // This removes every assignment of employee 1 and none of employee 2's.
        QVERIFY(users.unassignEverywhere(1));
        QCOMPARE(queryRows(QStringLiteral("select eqnum,usercode from equser")), QStringList{"4|2"});
        QVERIFY(users.terminalsOf(1, &terminals));
        QCOMPARE(terminals, QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestTerminalUsers)
#include "tst_terminalusers.moc"
