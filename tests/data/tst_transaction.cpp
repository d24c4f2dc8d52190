/*
 * Tests the Transaction guard. A begun transaction that is not committed before its scope ends is
 * dropped, and a nested guard drops only its own insert, while an outer drop also discards a
 * committed inner one. The busy-database case holds a lock on the SQLite file from a second
 * connection, so that either begin or commit fails. The test then checks that the message names
 * the lock and that no row was kept.
 */
#include "databench.h"
#include "refusals.h"
#include "sqlhelpers.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// The name goes into the SQL text as is, so the callers pass only plain letters.
void insertDept(const QString &name)
{
    execSql(QStringLiteral("insert into Dept (DeptName) values ('%1')").arg(name));
}

} // namespace

class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    // An operation inside another one drops only its own work.
    void keptOrDropped_data()
    {
        QTest::addColumn<bool>("innerCommitted");
        QTest::addColumn<bool>("outerCommitted");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("both committed") << true << true << QStringList{"A", "B"};
        QTest::newRow("inner dropped") << false << true << QStringList{"A"};
        // B was committed by the inner guard but still belongs to the outer transaction, which
        // drops it together with A.
        QTest::newRow("outer dropped") << true << false << QStringList();
    }
    void keptOrDropped()
    {
        QFETCH(bool, innerCommitted);
        QFETCH(bool, outerCommitted);
        QFETCH(QStringList, kept);
        DataBench bench;
        {
            // Each guard lives in its own block so its destructor runs, and drops uncommitted
            // work, before the rows are counted.
            Transaction outer(bench.db());
            QVERIFY(outer.begun());
            insertDept(QStringLiteral("A"));
            {
                Transaction inner(bench.db());
                QVERIFY(inner.begun());
                insertDept(QStringLiteral("B"));
                if (innerCommitted)
                    QVERIFY(inner.commit());
            }
            if (outerCommitted)
                QVERIFY(outer.commit());
        }
        QCOMPARE(queryRows(QStringLiteral("select DeptName from Dept order by Deptid")), kept);
        // Beginning again after both guards are gone shows that neither one left the connection
        // inside a transaction.
        Transaction after(bench.db()); // the connection is out of every transaction again
        QVERIFY(after.begun());
    }

    // A busy database refuses the operation with its message and keeps none of it.
    void busyDatabase_data()
    {
        QTest::addColumn<int>("lock");
        // The enum goes through an int column and is cast back to OtherConnectionHolding::Lock
        // when the lock is taken.
        QTest::newRow("another program writes: cannot begin") << int(OtherConnectionHolding::Writing);
        QTest::newRow("another program reads: cannot commit") << int(OtherConnectionHolding::Reading);
    }
    void busyDatabase()
    {
        // The case needs an SQLite file for the second connection to lock.
        SQLITE_ONLY();
        QFETCH(int, lock);
        DataBench bench;
        OtherConnectionHolding other(bench.home.databasePath(), OtherConnectionHolding::Lock(lock));
        DbResult result;
        {
            Transaction transaction(bench.db());
            // A writing lock makes begin fail, so no insert or commit is tried; a reading lock
            // lets the insert run and makes commit fail.
            result = transaction.begun();
            if (result) {
                QSqlQuery(bench.db()).exec(QStringLiteral("insert into Dept (DeptName) values ('A')"));
                result = transaction.commit();
            }
        }
        QVERIFY(!result);
        QVERIFY2(result.message().contains(QStringLiteral("locked")), qPrintable(result.message()));
        // Released before counting, so the final query is not blocked by the lock.
        other.release();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Dept")), QStringList{"0"});
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
