/*
 * Tests the Terminals wrapper over the FingerClient table, each case on a fresh database. Rows are
 * built by one helper with fixed link settings, then added, updated, listed or removed, and the
 * stored rows are read back with queryRows. The cases check that terminal numbers and names stay
 * unique, with names compared regardless of case. They also check that updating an id that is not
 * stored fails without being a duplicate-key refusal, and that a delete the database refuses
 * leaves the row listed.
 */
#include "databench.h"
#include "refusals.h"
#include "sqlhelpers.h"
#include "terminals.h"

#include <QTest>

namespace {

// Only id, number and name vary; link mode, loopback address and port stay fixed so list() results
// can be checked against these exact values.
TerminalRow terminal(qint64 id, int number, const QString &name)
{
    TerminalRow row;
    row.id = id;
    row.number = number;
    row.name = name;
    row.linkMode = 1;
    row.ipAddress = QStringLiteral("127.0.0.1");
    row.port = 5010;
    return row;
}

} // namespace

class TestTerminals : public QObject
{
    Q_OBJECT

private slots:
    // Gate is terminal 5 (row 1), Door terminal 6 (row 2).
    void numberAndNameAreUnique_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // "", "taken" or "gone"
        QTest::addColumn<QStringList>("stored");
        // Each stored entry reads "ID|ClientNumber|ClientName"; every refused case expects the two
        // seeded rows unchanged and no third one.
        QTest::newRow("add") << false << qint64(0) << 7 << "Yard" << "" << QStringList{"1|5|Gate", "2|6|Door", "3|7|Yard"};
        QTest::newRow("add a taken number") << false << qint64(0) << 5 << "Yard" << "taken" << QStringList{"1|5|Gate", "2|6|Door"};
        // "GATE" clashes with the stored "Gate", so the name check ignores case.
        QTest::newRow("add a taken name in other case") << false << qint64(0) << 7 << "GATE" << "taken" << QStringList{"1|5|Gate", "2|6|Door"};
        QTest::newRow("update keeping its own") << true << qint64(1) << 5 << "Gate" << "" << QStringList{"1|5|Gate", "2|6|Door"};
        QTest::newRow("update to another's number") << true << qint64(1) << 6 << "Gate" << "taken" << QStringList{"1|5|Gate", "2|6|Door"};
        // Id 9 was never stored, so the update fails ("gone"), but isDuplicateKey() must stay
        // false because nothing clashes.
        QTest::newRow("update a removed terminal") << true << qint64(9) << 9 << "Nine" << "gone" << QStringList{"1|5|Gate", "2|6|Door"};
    }
    void numberAndNameAreUnique()
    {
        QFETCH(bool, update);
        QFETCH(qint64, id);
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(QStringList, stored);
        DataBench bench;
        Terminals terminals(bench.db());
        // Seeded in this order so Gate takes ID 1 and Door ID 2, the ids the update rows name.
        QVERIFY(terminals.add(terminal(0, 5, QStringLiteral("Gate"))));
        QVERIFY(terminals.add(terminal(0, 6, QStringLiteral("Door"))));
        // An add always passes id 0, leaving the id to the database; an update passes the row's
        // id.
        const DbResult result = update ? terminals.update(terminal(id, number, name)) : terminals.add(terminal(0, number, name));
        // ok() must hold exactly when no refusal is expected, and the duplicate-key flag only for
        // "taken", so "gone" is a failure of another kind.
        QCOMPARE(result.ok(), refusal.isEmpty());
        QCOMPARE(result.isDuplicateKey(), refusal == QLatin1String("taken"));
        QCOMPARE(queryRows(QStringLiteral("select ID,ClientNumber,ClientName from FingerClient order by ID")), stored);
    }

    void listedAndRemoved()
    {
        DataBench bench;
        Terminals terminals(bench.db());
        qint64 id = 0;
        QVERIFY(terminals.add(terminal(0, 5, QStringLiteral("Gate")), &id));
        QList<TerminalRow> rows;
        QVERIFY(terminals.list(&rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().id, id);
        QCOMPARE(rows.first().ipAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(rows.first().port, 5010);
        // From here on the database refuses deletes on FingerClient, so remove() must fail with
        // RefusalText and the row must still be listed.
        refuseStatements(QStringLiteral("FingerClient"), QStringLiteral("delete"));
        QCOMPARE(terminals.remove(id).message(), RefusalText);
        QVERIFY(terminals.list(&rows));
        QCOMPARE(rows.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTerminals)
#include "tst_terminals.moc"
