/*
 * Tests Rules on two kinds of rule tables: time-card rules in Scheduled0 and shift rules in
 * Scheduled1. Each table flags one row as the default with DefaultRules, and employees point at a
 * rule through userinfo.classid. The slots check that saving can move the default flag without
 * touching the other kind, and that a column name outside the known ones is refused. They also
 * check that removing a rule makes the first rule the default and moves its employees. Each
 * statement of a save or a remove is refused in turn, with a snapshot comparison.
 */
#include "databench.h"
#include "refusals.h"
#include "rules.h"
#include "sqlhelpers.h"

#include <QTest>

namespace {

// Time-card rules A (1), B (2, the default), C (3); one shift rule, the default; employees
// 1 on rule 3 and 2 on rule 2.
void seed()
{
    // The three time-card rules get IDs 1 to 3 in insert order, which the expected lists rely on.
    execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('A',0)"));
    execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('B',1)"));
    execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('C',0)"));
    execSql(QStringLiteral("insert into Scheduled1 (ClassName,DefaultRules) values ('S',1)"));
    execSql(QStringLiteral("insert into userinfo (usercode,classid) values (1,3)"));
    execSql(QStringLiteral("insert into userinfo (usercode,classid) values (2,2)"));
}

// Lists the time-card rules as ID|ClassName|DefaultRules, in ID order.
QStringList timeCardRules()
{
    return queryRows(QStringLiteral("select ID,ClassName,DefaultRules from Scheduled0 order by ID"));
}

} // namespace

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void save_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("makeDefault");
        QTest::addColumn<QStringList>("rules");
        // A new rule gets ID 4, and B stays the default.
        QTest::newRow("new rule") << qint64(-1) << false << QStringList{"1|A|0", "2|B|1", "3|C|0", "4|N|0"};
        QTest::newRow("new default") << qint64(-1) << true << QStringList{"1|A|0", "2|B|0", "3|C|0", "4|N|1"};
        // Turning rule 3 into the default clears B's flag, so only one rule is marked.
        QTest::newRow("changed into the default") << qint64(3) << true << QStringList{"1|A|0", "2|B|0", "3|N|1"};
    }
    void save()
    {
        QFETCH(qint64, id);
        QFETCH(bool, makeDefault);
        QFETCH(QStringList, rules);
        DataBench bench;
        seed();
        qint64 saved = 0;
        // The values are given as a map from column name to value; saved receives the id of the
        // row written.
        QVERIFY(Rules(bench.db(), RuleKind::TimeCard).save(id, {{QStringLiteral("ClassName"), QStringLiteral("N")}}, makeDefault, &saved));
        QCOMPARE(saved, id < 0 ? qint64(4) : id);
        QCOMPARE(timeCardRules(), rules);
        QCOMPARE(queryRows(QStringLiteral("select DefaultRules from Scheduled1")), QStringList{"1"}); // the other kind untouched
        QList<RuleName> names;
        QVERIFY(Rules(bench.db(), RuleKind::TimeCard).namesDefaultFirst(&names));
        // The default rule's name comes first: N if the save made it the default, otherwise B.
        QCOMPARE(names.first().name, makeDefault ? QStringLiteral("N") : QStringLiteral("B"));
    }

    void unknownColumnRefused()
    {
        DataBench bench;
        seed();
        // A column name that is not a known column is refused rather than placed into the
        // statement, so Scheduled1 keeps its single row.
        const DbResult result = Rules(bench.db(), RuleKind::Shift).save(-1, {{QStringLiteral("ClassName) values ('x'); --"), 1}}, false);
        QVERIFY(!result);
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Scheduled1")), QStringList{"1"});
    }

    void removeMakesTheFirstDefault()
    {
        DataBench bench;
        seed();
        qint64 newDefault = 0;
        QVERIFY(Rules(bench.db(), RuleKind::TimeCard).remove(3, &newDefault));
        // After the removal, rule 1 (A) is reported as the new default. B loses its flag, though B
        // was the default before.
        QCOMPARE(newDefault, qint64(1));
        QCOMPARE(timeCardRules(), (QStringList{"1|A|1", "2|B|0"}));
        // Employee 1, who was on the removed rule 3, moves to rule 1; employee 2 stays on rule 2.
        QCOMPARE(queryRows(QStringLiteral("select usercode,classid from userinfo order by usercode")), (QStringList{"1|1", "2|2"}));
    }

    // Each statement of a save or a delete refused in turn: nothing changes.
    void refusedChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("when");
        QTest::newRow("save: the new default flag") << "save" << "Scheduled0" << "update" << "new.DefaultRules = 1";
        QTest::newRow("remove: the delete") << "remove" << "Scheduled0" << "delete" << "";
        QTest::newRow("remove: clearing the default") << "remove" << "Scheduled0" << "update" << "new.DefaultRules = 0";
        // Every userinfo update is refused, which blocks moving the employees of the removed rule.
        QTest::newRow("remove: moving the employees") << "remove" << "userinfo" << "update" << "";
    }
    void refusedChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, table);
        QFETCH(QString, statement);
        QFETCH(QString, when);
        DataBench bench;
        seed();
        refuseStatements(table, statement, when);
        const QStringList before = databaseSnapshot();
        Rules rules(bench.db(), RuleKind::TimeCard);
        // The save creates a new default rule N, and the remove deletes rule 3, which employee 1
        // is on.
        const DbResult result = operation == QLatin1String("save") ? rules.save(-1, {{QStringLiteral("ClassName"), QStringLiteral("N")}}, true)
                                                                   : rules.remove(3);
        QCOMPARE(result.message(), RefusalText);
        QCOMPARE(databaseSnapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
