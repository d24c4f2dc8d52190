/*
 * Tests Fingerprints reading and replacing templates in the userfinger table, with equser linking
 * employees to terminals. One slot checks the reads (fingers, template bytes, owners on a
 * terminal, all templates) and removal by terminal. The other checks that replace and replaceAll
 * succeed. After refuseStatements blocks inserts, it also checks that each of them fails with the
 * refusal text and leaves the database snapshot unchanged.
 */
#include "databench.h"
#include "fingerprints.h"
#include "refusals.h"
#include "sqlhelpers.h"

#include <QTest>

class TestFingerprints : public QObject
{
    Q_OBJECT

private slots:
    void readForScreensAndTerminals()
    {
        DataBench bench;
        // Finger 2 is inserted before finger 1, so the 1, 2 order expected from fingersOf shows
        // the result is sorted by finger.
        execSql(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (7,2,%1)").arg(blobLiteral(QStringLiteral("22"))));
        execSql(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (7,1,%1)").arg(blobLiteral(QStringLiteral("11"))));
        execSql(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (8,1,%1)").arg(blobLiteral(QStringLiteral("33"))));
        // Puts employee 7, but not 8, on terminal 4.
        execSql(QStringLiteral("insert into equser (eqnum,usercode) values (4,7)"));
        Fingerprints prints(bench.db());
        QList<int> fingers;
        QVERIFY(prints.fingersOf(7, &fingers));
        QCOMPARE(fingers, (QList<int>{1, 2}));
        QList<FingerTemplate> templates;
        QVERIFY(prints.templatesOf(7, &templates));
        QCOMPARE(templates.size(), 2);
        for (const FingerTemplate &print : std::as_const(templates))
            QCOMPARE(print.data, print.finger == 1 ? QByteArray("\x11") : QByteArray("\x22"));
        QList<qint64> owners;
        QVERIFY(prints.ownersOnTerminal(4, &owners));
        QCOMPARE(owners, (QList<qint64>{7, 7})); // one per template
        QList<StoredTemplate> all;
        QVERIFY(prints.all(&all));
        QCOMPARE(all.size(), 3);
        QVERIFY(prints.removeForTerminal(4));
        // Clearing terminal 4 removes the templates of its employee 7 and keeps employee 8's.
        QCOMPARE(queryRows(QStringLiteral("select usercode from userfinger")), QStringList{"8"});
    }

    // A refused insert puts the stored templates back.
    void refusedReplacementKeepsTheStoredTemplates_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("one template") << false;
        QTest::newRow("all of an employee") << true;
    }
    void refusedReplacementKeepsTheStoredTemplates()
    {
        QFETCH(bool, all);
        DataBench bench;
        execSql(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (7,1,%1)").arg(blobLiteral(QStringLiteral("11"))));
        execSql(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (7,2,%1)").arg(blobLiteral(QStringLiteral("22"))));
        Fingerprints prints(bench.db());
        const FingerTemplate fresh{1, QByteArray(338, '\x01')};
        QVERIFY(all ? prints.replaceAll(7, {fresh}) : prints.replace(7, fresh));
        // replace swaps only finger 1 and leaves finger 2's one-byte data. replaceAll leaves only
        // the new template.
        const QStringList replaced = all ? QStringList{"1|338"} : QStringList{"1|338", "2|1"};
        QCOMPARE(queryRows(QStringLiteral("select fid,length(fdata) from userfinger order by fid")), replaced);
        // With no condition, every insert into userfinger is refused from here on.
        refuseStatements(QStringLiteral("userfinger"), QStringLiteral("insert"));
        const QStringList before = databaseSnapshot();
        // The templates stored above must survive both refused calls.
        const DbResult refused = all ? prints.replaceAll(7, {{2, QByteArray(338, '\x02')}}) : prints.replace(7, {1, QByteArray(338, '\x02')});
        QCOMPARE(refused.message(), RefusalText);
        QCOMPARE(databaseSnapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TestFingerprints)
#include "tst_fingerprints.moc"
