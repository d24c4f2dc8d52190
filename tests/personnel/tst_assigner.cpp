// Putting employees on terminals with their fingerprints and recording who is where.

#include "assignmentbench.h"
#include "frame.h"
#include "terminalassigner.h"

// The declaration lets QList<qint64> be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(QList<qint64>)

class TestAssigner : public QObject
{
    Q_OBJECT

private slots:
    void applyChoice_data()
    {
        QTest::addColumn<QStringList>("assignedBefore"); // eqnum|usercode
        // The numbers of the terminals chosen for the employees.
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("gate2Refuses");           // a command Gate 2 answers with a failure, or -1
        QTest::addColumn<QList<qint64>>("employees");
        QTest::addColumn<QStringList>("assignedAfter");
        QTest::addColumn<QList<qint64>>("onGate2"); // the stand-in keeps what it refuses
        QTest::addColumn<int>("templatesOnGate2");
        QTest::addColumn<QString>("said");

        // Gate 2 ends with 3 templates because employee 1 has two and employee 2 has one.
        QTest::newRow("two terminals take both employees with their templates")
            << QStringList() << QList<int>{1, 2} << -1 << QList<qint64>{1, 2} << QStringList{"1|1", "1|2", "2|1", "2|2"}
            << QList<qint64>{1, 2} << 3 << "Success";
        QTest::newRow("unticking takes the employee off the terminal and out of the assignments")
            << QStringList{"1|1", "2|1"} << QList<int>{1} << -1 << QList<qint64>{1} << QStringList{"1|1"} << QList<qint64>{}
            << 0 << "Success";
        QTest::newRow("an employee without templates is sent alone")
            << QStringList() << QList<int>{2} << -1 << QList<qint64>{3} << QStringList{"2|3"} << QList<qint64>{3} << 0 << "Success";
        // When Gate 2 refuses UploadUsers, its earlier "2|2" assignment is dropped and no template
        // is sent. The report names the terminal followed by the failed employees in parentheses.
        QTest::newRow("a terminal refusing the employees keeps no assignment and is named")
            << QStringList{"2|2"} << QList<int>{1, 2} << int(DeviceCommand::UploadUsers) << QList<qint64>{1, 2}
            << QStringList{"1|1", "1|2"} << QList<qint64>{1, 2} << 0 << "Gate 2:Fail (1, 2)";
        // The refused UploadFinger fails only employee 2. Employee 3 has no template to send and
        // is still assigned to Gate 2.
        QTest::newRow("a refused template counts as a failure")
            << QStringList() << QList<int>{2} << int(DeviceCommand::UploadFinger) << QList<qint64>{2, 3} << QStringList{"2|3"}
            << QList<qint64>{2, 3} << 1 << "Gate 2:Fail (2)";
        // "3|1" is dropped because employee 1 was in the list sent to the unreachable Door. "3|2"
        // stays because employee 2 was not sent.
        QTest::newRow("an unreachable terminal is left alone, its assignment dropped")
            << QStringList{"3|1", "3|2"} << QList<int>{1, 3} << -1 << QList<qint64>{1} << QStringList{"1|1", "3|2"}
            << QList<qint64>{} << 0 << "Door:Fail (1)";
        // Gate 2 is not ticked and its DeleteUser fails, yet "2|1" is still gone from equser while
        // the failure is reported.
        QTest::newRow("a failed delete on an unticked terminal is named")
            << QStringList{"2|1"} << QList<int>{1} << int(DeviceCommand::DeleteUser) << QList<qint64>{1} << QStringList{"1|1"}
            << QList<qint64>{} << 0 << "Gate 2:Fail (1)";
    }
    void applyChoice()
    {
        QFETCH(QStringList, assignedBefore);
        QFETCH(QList<int>, ticked);
        QFETCH(int, gate2Refuses);
        QFETCH(QList<qint64>, employees);
        QFETCH(QStringList, assignedAfter);
        QFETCH(QList<qint64>, onGate2);
        QFETCH(int, templatesOnGate2);
        QFETCH(QString, said);
        // The Door is added only when a row ticks it or was assigned to it before. The one row
        // with earlier Door assignments has "3|1".
        AssignmentBench bench(ticked.contains(3) || assignedBefore.contains(QStringLiteral("3|1")));
        for (const QString &row : std::as_const(assignedBefore)) {
            // A row such as "2|1" becomes the values (2,1).
            execSql(QStringLiteral("insert into equser (eqnum,usercode) values (%1)").arg(QString(row).replace(QLatin1Char('|'), QLatin1Char(','))));
            // Earlier Gate 2 assignments are also put on its simulator, so unticking has an
            // employee there to delete.
            if (row.startsWith(QLatin1String("2|")))
                bench.placeOnGate2(row.mid(2).toLongLong());
        }
        SimFaults faults;
        // A value of -1 means Gate 2 refuses nothing.
        faults.failCommand = gate2Refuses;
        bench.gate2.terminal.setFaults(faults);

        TerminalAssigner assigner(bench.module, DM->con1());
        const QList<TerminalChoice> choice = TerminalAssigner::choiceOf(ticked);
        // choiceOf gives one entry per loaded terminal, ticked or not.
        QCOMPARE(choice.size(), static_cast<qsizetype>(G_DeviceList.size()));
        QList<int> progress;
        // The callback turns each report into a percentage. It must be called once per employee
        // and end at 100.
        const AssignmentReport report = assigner.apply(choice, employees, [&](int done, int total) { progress << (done * 100) / total; });
        QCOMPARE(assignmentReportText(report, QStringLiteral("Success"), QStringLiteral("Fail")), said);
        QCOMPARE(progress.size(), employees.size());
        QCOMPARE(progress.last(), 100);
        QCOMPARE(AssignmentBench::assignments(), assignedAfter);
        QCOMPARE(bench.gate2.users(), onGate2);
        QCOMPARE(bench.gate2.templates(), templatesOnGate2);
        // Gate 1's expected template count is summed per employee: 2 for employee 1, 1 for
        // employee 2 and 0 for employee 3.
        if (ticked.contains(1)) {
            QCOMPARE(bench.gate1.users(), employees);
            int templates = 0;
            for (const qint64 employee : std::as_const(employees))
                templates += employee == 1 ? 2 : employee == 2 ? 1 : 0;
            QCOMPARE(bench.gate1.templates(), templates);
        }
    }

    void unreachableTerminalsAreNamed()
    {
        AssignmentBench bench(true);
        TerminalAssigner assigner(bench.module, DM->con1());
        // Only the Door is reported while both gates serve, so the choice does not limit which
        // terminals are checked.
        QCOMPARE(assigner.unreachableTerminals(TerminalAssigner::choiceOf({1})), QStringList{"Door"});
        bench.gate1.server.stopServing();
        // With an empty choice, Gate 1 and the Door are still listed once Gate 1 stops serving, in
        // device-list order.
        QCOMPARE(assigner.unreachableTerminals(TerminalAssigner::choiceOf({})), (QStringList{"Gate 1", "Door"}));
        // Checking reachability writes no assignment.
        QCOMPARE(AssignmentBench::assignments(), QStringList());
    }
};

QTEST_MAIN(TestAssigner)
#include "tst_assigner.moc"
