/*
 * Tests the Devices section's buttons end to end. Each test builds a PanelBench, inserts
 * FingerClient rows that point at simulated terminals on loopback, shows the panel and clicks a
 * button by object name, answering its question through MessageBox::setNextAnswers. Results are
 * read back from the memo lines, the tiles' ticks, G_DeviceList, the database tables and the
 * values the RecordingHost recorded in discarded. The flash-drive tests swap the drive list for a
 * temporary folder. resultLineGivesTheReason feeds SimFaults through its data table, which needs
 * the metatype declaration.
 */
#include "glfeqinfo.h"
#include "panelbench.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

Q_DECLARE_METATYPE(SimFaults)

namespace {

// Starts from a default SimFaults and lets the lambda change it, so each data row can set a single
// fault field inline.
SimFaults faultsWith(const std::function<void(SimFaults &)> &set)
{
    SimFaults faults;
    set(faults);
    return faults;
}

} // namespace

class TestPanel : public QObject
{
    Q_OBJECT

private:
    // Splitting an empty memo yields one empty string rather than an empty list.
    static QStringList memoLines(TfrmDevices *panel)
    {
        return panel->memo()->toPlainText().split(QLatin1Char('\n'));
    }

private slots:
    void downloadAllAsksOnceAndGoesLastFirst()
    {
        PanelBench bench;
        SimTerminal first(1);
        SimTerminal second(2);
        for (SimTerminal *sim : {&first, &second}) {
            TerminalState state = sim->terminal.state();
            state.generatePunches(30);
            sim->terminal.setState(state);
        }
        bench.addDevice(1, QStringLiteral("Gate"), 1, first.port);
        bench.addDevice(2, QStringLiteral("Yard"), 1, second.port);
        // Port 1 on loopback makes device 3 fail at connecting, so one failing terminal sits among
        // two that answer.
        bench.addDevice(3, QStringLiteral("Nowhere"), 1, 1); // nothing listens there
        TfrmDevices *panel = bench.showPanel();
        for (TGlfEqInfo *tile : panel->tiles())
            tile->setGChecked(true);

        // One scripted answer and one shown question: the question is asked once for all three
        // ticked terminals, not once per terminal.
        MessageBox::setNextAnswers({true});
        panel->button(QStringLiteral("btn10"))->click();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Do you want to continue?")});
        // Four lines: a header ending in the action name, then one result per ticked terminal,
        // from the last tile back to the first, so the unreachable device 3 reports first.
        const QStringList lines = memoLines(panel);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).endsWith(QStringLiteral(" Download All Records")));
        QCOMPARE(lines.mid(1), (QStringList{"Nowhere:Fail (the terminal refused the connection)", "Yard:Success", "Gate:Success"}));
        // The host recorded exactly one value, 16; the employee tests below expect 50 instead.
        QCOMPARE(bench.host.discarded, QList<int>{16});
        QCOMPARE(panel->gauge()->value(), 100);
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("select count(*) from Checkinout")));
        QVERIFY(q.next());
        // 30 generated punches on each of the two answering terminals make 60 rows; device 3 adds
        // none.
        QCOMPARE(q.value(0).toInt(), 60);
        QVERIFY(G_DeviceList.at(0)->connected);
        QVERIFY(!G_DeviceList.at(2)->connected);
    }

    void cancelledQuestionDoesNothing()
    {
        PanelBench bench;
        SimTerminal sim(1);
        bench.addDevice(1, QStringLiteral("Gate"), 1, sim.port);
        TfrmDevices *panel = bench.showPanel();
        // Declining the question must leave the memo empty and send no request at all to the
        // terminal.
        MessageBox::setNextAnswers({false});
        panel->button(QStringLiteral("btn8"))->click(); // Initialize
        QCOMPARE(panel->memo()->toPlainText(), QString());
        QVERIFY(sim.terminal.requests().isEmpty());
    }

    void employeesBackedUpFromTheTerminal()
    {
        PanelBench bench;
        SimTerminal sim(1);
        TerminalState state = sim.terminal.state();
        UserRecord user;
        user.userCode = 12;
        user.name = QStringLiteral("Ann");
        state.users << user;
        sim.terminal.setState(state);
        bench.addDevice(1, QStringLiteral("Gate"), 1, sim.port);
        TfrmDevices *panel = bench.showPanel();
        MessageBox::setNextAnswers({true});
        panel->button(QStringLiteral("btn13"))->click();
        QCOMPARE(memoLines(panel).last(), QStringLiteral("Gate:Success"));
        QCOMPARE(bench.host.discarded, QList<int>{50});
    }

    void deleteDeviceReloadsTheList()
    {
        PanelBench bench;
        bench.addDevice(1, QStringLiteral("Gate"), 0);
        bench.addDevice(2, QStringLiteral("Yard"), 0);
        TfrmDevices *panel = bench.showPanel();
        MessageBox::setNextAnswers({true});
        // The first build ticks only the first tile, so btn3 acts on Gate alone. Both rows use
        // mode 0, so no terminal has to answer. The list and tiles are then rebuilt from the
        // remaining row.
        panel->button(QStringLiteral("btn3"))->click();
        QCOMPARE(memoLines(panel).last(), QStringLiteral("Gate:Success"));
        QCOMPARE(G_DeviceList.size(), size_t(1));
        QCOMPARE(panel->tiles().size(), 1);
        QCOMPARE(panel->tiles().first()->gEqName(), QStringLiteral("Yard"));
    }

    // The result line says why a terminal failed; the tile's tick shows whether it
    // answered; and the window keeps running its events while the terminal is awaited.
    void resultLineGivesTheReason_data()
    {
        QTest::addColumn<SimFaults>("faults");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("tick");
        QTest::newRow("no answer") << faultsWith([](SimFaults &f) { f.silentCommand = 0x24; }) << "Gate:Fail (no answer)" << false;
        QTest::newRow("bad checksum") << faultsWith([](SimFaults &f) { f.badChecksumCommand = 0x24; }) << "Gate:Fail (bad checksum)" << false;
        // An error status still counts as an answer, so the tick stays on while the line says
        // Fail.
        QTest::newRow("error status") << faultsWith([](SimFaults &f) { f.failCommand = 0x24; }) << "Gate:Fail (error status 1)" << true;
        // Bytes that never form a frame are reported the same way as silence.
        QTest::newRow("bytes without a frame") << faultsWith([](SimFaults &f) { f.endlessGarbage = 1; }) << "Gate:Fail (no answer)" << false;
        QTest::newRow("sound") << SimFaults() << "Gate:Success" << true;
    }
    void resultLineGivesTheReason()
    {
        QFETCH(SimFaults, faults);
        QFETCH(QString, line);
        QFETCH(bool, tick);
        PanelBench bench;
        // Only the second of the two timeouts is lowered, from the bench's 2000 to 300, for this
        // test alone.
        bench.module.setTimeouts(2000, 300);
        SimTerminal sim(1);
        sim.terminal.setFaults(faults);
        bench.addDevice(1, QStringLiteral("Gate"), 1, sim.port);
        TfrmDevices *panel = bench.showPanel();
        bool timerRan = false;
        // Queued before the click. On the no-answer rows it can only have run if events kept being
        // processed during the wait.
        QTimer::singleShot(20, panel, [&timerRan] { timerRan = true; });
        panel->button(QStringLiteral("btn5"))->click(); // Test Connect
        QCOMPARE(memoLines(panel).last(), line);
        QCOMPARE(panel->tiles().first()->gEqCon(), tick);
        QCOMPARE(G_DeviceList.at(0)->connected, tick);
        if (line.contains(QStringLiteral("no answer")))
            QVERIFY(timerRan); // it ran during the wait, not after it
        // Whatever the outcome, no override cursor may be left set after the action.
        QVERIFY(!QApplication::overrideCursor());
    }

    // "Restore Employee" says how many employees went to the terminal, and why none did.
    void restoreSaysHowManyWereSent_data()
    {
        QTest::addColumn<int>("assigned");
        QTest::addColumn<QString>("line");
        QTest::newRow("none assigned") << 0 << "Gate:Success (0 employee(s) sent; no employee is assigned to this terminal)";
        QTest::newRow("three assigned") << 3 << "Gate:Success (3 employee(s) sent)";
    }
    void restoreSaysHowManyWereSent()
    {
        QFETCH(int, assigned);
        QFETCH(QString, line);
        PanelBench bench;
        SimTerminal sim(1);
        bench.addDevice(1, QStringLiteral("Gate"), 1, sim.port);
        QSqlQuery q(DM->con1());
        for (int i = 1; i <= 4; ++i)
            QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode,name,cardnum) values (%1,'E%1','-1')").arg(i)));
        // Four employees exist, but only those linked to terminal 1 in equser are sent. With 3
        // assigned, the terminal ends with 3 users and employee 4 stays behind.
        for (int i = 1; i <= assigned; ++i)
            QVERIFY(q.exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,%1)").arg(i)));
        TfrmDevices *panel = bench.showPanel();
        MessageBox::setNextAnswers({true});
        panel->button(QStringLiteral("btn12"))->click();
        QCOMPARE(memoLines(panel).last(), line);
        QCOMPARE(sim.terminal.state().users.size(), assigned);
    }

    void memoEmptiesPastAThousandLines()
    {
        PanelBench bench;
        TfrmDevices *panel = bench.showPanel();
        for (int i = 0; i < 1001; ++i)
            panel->AddLine(QStringLiteral("line %1").arg(i));
        QCOMPARE(panel->memo()->blockCount(), 1001);
        // At 1001 lines the memo is still kept whole. The next AddLine empties it before writing,
        // which leaves only next.
        panel->AddLine(QStringLiteral("next"));
        QCOMPARE(panel->memo()->toPlainText(), QStringLiteral("next"));
    }

    void flashDriveBackupAndRestore()
    {
        PanelBench bench;
        QTemporaryDir drive;
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode,name,pwd) values (7,'Ann','123')")));
        TfrmDevices *panel = bench.showPanel();
        // The drive list is replaced by the temporary folder, written with a trailing slash, so
        // backups land there and not on a real drive.
        panel->driveList()->clear();
        panel->driveList()->addItem(drive.path() + QLatin1Char('/'));
        panel->button(QStringLiteral("btn17"))->click();
        QCOMPARE(memoLines(panel), (QStringList{"Employee Success", "FPrinter Fail"})); // no templates to write

        // Emptying userinfo before restoring means Ann can only come back from the file btn17
        // wrote.
        QVERIFY(q.exec(QStringLiteral("delete from userinfo")));
        panel->memo()->clear();
        panel->button(QStringLiteral("btn16"))->click();
        QCOMPARE(memoLines(panel), QStringList{QStringLiteral("Employee:") + drive.path() + QStringLiteral("/MORLA-C/YG")});
        QCOMPARE(bench.host.discarded, QList<int>{50});
        QVERIFY(q.exec(QStringLiteral("select name,pwd from userinfo where usercode=7")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Ann"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("123"));
    }

    // A drive entry that is no plain file and a file the database refuses are both named
    // in the memo; nothing of the refused file is kept.
    void flashDriveTroubleIsNamedInTheMemo()
    {
        PanelBench bench;
        QTemporaryDir drive;
        const QString folder = drive.path() + QStringLiteral("/MORLA-C/");
        QVERIFY(QDir().mkpath(folder));
        // 1BAK.KQ is a symbolic link, not a plain file, so the import must name it as skipped
        // rather than read the file it points to.
        QVERIFY(QFile::link(bench.home.path() + QStringLiteral("Punchbook.ini"), folder + QStringLiteral("1BAK.KQ")));
        QFile punches(folder + QStringLiteral("2BAK.KQ"));
        QVERIFY(punches.open(QIODevice::WriteOnly));
        // Two records of 14 bytes each follow three leading bytes.
        punches.write(QByteArray("\x00\x00\x02", 3) + QByteArray("\x00\x00\x00\x00\x05\x00\x00\x00\x3C\x09\x00\x00\x00\x00", 14)
                      + QByteArray("\x00\x00\x00\x00\x06\x00\x00\x00\x3C\x09\x00\x00\x00\x00", 14));
        punches.close();
        QSqlQuery q(DM->con1());
        // The trigger aborts any Checkinout insert for Userid 6 with the text not employee 6, and
        // that text must surface in the second memo line.
        QVERIFY(q.exec(QStringLiteral("create trigger refuse6 before insert on Checkinout when new.Userid = 6 "
                                      "begin select raise(abort, 'not employee 6'); end")));
        TfrmDevices *panel = bench.showPanel();
        panel->driveList()->clear();
        panel->driveList()->addItem(drive.path() + QLatin1Char('/'));
        panel->button(QStringLiteral("btn15"))->click();
        const QStringList lines = memoLines(panel);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("skipped, not a plain file on the drive: ") + folder + QStringLiteral("1BAK.KQ"));
        QVERIFY2(lines.at(1).contains(folder + QStringLiteral("2BAK.KQ")) && lines.at(1).contains(QStringLiteral("Fail"))
                     && lines.at(1).contains(QStringLiteral("not employee 6")),
                 qPrintable(lines.at(1)));
        // Zero rows: neither file left anything in Checkinout.
        QVERIFY(q.exec(QStringLiteral("select count(*) from Checkinout")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
};

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
