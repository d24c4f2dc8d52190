/*
 * Tests Operators renaming an operator account and changing its password, and verifying logins
 * afterwards. The change cases run as data rows, and the other slot checks that a refused update
 * leaves the account and count as they were. The operator names in these calls are looked up
 * regardless of case.
 */
#include "databench.h"
#include "operators.h"
#include "refusals.h"
#include "sqlhelpers.h"

#include <QTest>

// The bench's database holds the operator Admin with the password "secret".
class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    // Each row changes Admin to Boss, either with the new password n3w or keeping the old one.
    void change_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<bool>("keepPassword");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("loginWith"); // the password that works afterwards for "Boss"
        QTest::newRow("new name and password") << "secret" << false << 1 << "n3w";
        QTest::newRow("new name, same password") << "secret" << true << 1 << "secret";
        // A wrong old password is not an error. It changes zero rows, and nobody can then log in
        // as Boss.
        QTest::newRow("wrong password") << "guess" << false << 0 << "";
    }
    void change()
    {
        QFETCH(QString, oldPassword);
        QFETCH(bool, keepPassword);
        QFETCH(int, changed);
        QFETCH(QString, loginWith);
        DataBench bench;
        Operators operators(bench.db());
        int count = -1;
        // "admin" in lower case still finds the account stored as Admin.
        QVERIFY(operators.change(QStringLiteral("admin"), oldPassword, QStringLiteral("Boss"), QStringLiteral("n3w"), keepPassword, &count));
        QCOMPARE(count, changed);
        bool valid = false;
        QVERIFY(operators.verify(QStringLiteral("boss"), loginWith, &valid));
        // Boss can log in only in the rows where the change happened.
        QCOMPARE(valid, !loginWith.isEmpty());
        QVERIFY(operators.verify(QStringLiteral("Admin"), QStringLiteral("secret"), &valid));
        // The old Admin login still works exactly when the change did not happen.
        QCOMPARE(valid, loginWith.isEmpty());
    }

    void refusedChangeKeepsTheAccount()
    {
        DataBench bench;
        // Every update of LoginAdmin is refused.
        refuseStatements(QStringLiteral("LoginAdmin"), QStringLiteral("update"));
        const QStringList before = databaseSnapshot();
        int count = -1;
        const DbResult result = Operators(bench.db()).change(QStringLiteral("Admin"), QStringLiteral("secret"), QStringLiteral("Boss"),
                                                             QStringLiteral("n3w"), false, &count);
        QCOMPARE(result.message(), RefusalText);
        // A refused change reports zero changed rows.
        QCOMPARE(count, 0);
        QCOMPARE(databaseSnapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
