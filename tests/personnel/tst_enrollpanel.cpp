#include "devices.h"
#include "dm.h"
#include "dmdevice.h"
#include "employee.h"
#include "enrollpanel.h"
#include "fingerpicture.h"
#include "glfeqinfo.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "recordinghost.h"
#include "settings.h"
#include "simserver.h"
#include "sqlhelpers.h"
#include "standinscanner.h"
#include "terminalsimulator.h"
#include "testhome.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Two presses of finger 4 with lifts between them, enough to enroll one fingerprint.
const QString OneFinger4 = QStringLiteral("attached\nlift\nfinger 4 for 2 polls\nlift\nfinger 4 for 2 polls\nlift\n");

// The Employee section with the stand-in scanner in its program folder. Employee 1 has
// fingerprint 1 (finger 3) and a template from a terminal (finger number 5); employee 2
// has none.
struct PanelBench
{
    PanelBench()
    {
        // Message boxes do not block; what they show can later be read with MessageBox::shown.
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        G_SalaryType = 0;
        QVERIFY(scanner.install());
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (2,'Bob')"));
        storeTemplate(1, 1, scanner.record(3));
        storeTemplate(1, 5, QByteArray(338, '\x55'));
    }
    // The values are bound in the order of the column list, with the template bytes stored as
    // fdata.
    static void storeTemplate(qint64 userCode, int fid, const QByteArray &data)
    {
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (?,?,?)"));
        q.addBindValue(userCode);
        q.addBindValue(fid);
        q.addBindValue(data);
        QVERIFY(q.exec());
    }
    // Shows the section and starts modifying the employee in grid row `row`.
    void modify(int row)
    {
        QVERIFY(G_LoadDepartments().ok());
        QVERIFY(G_LoadShifts().ok());
        // The section is parented to host and kept in screen until the bench is destroyed.
        screen = std::make_unique<TfrmEmployee>(&host);
        screen->show();
        panel = screen->fingerPanel();
        panel->pollTimer()->setInterval(10); // the scanner is looked for at once
        screen->RowClicked(row);
        screen->ModifyEmployee();
    }
    // The field's first action is its button, the same path as the "its button" row of
    // theFieldOpensThePanel.
    void openPanel() const { screen->fingerEdit()->actions().first()->trigger(); }
    // The ordinary edit panel, which is hidden while the enrollment panel is shown.
    QWidget *editPanel() const { return screen->findChild<QWidget *>(QStringLiteral("spnl3")); }
    QLabel *status() const { return panel->statusLabel(); }
    // The colour actually painted, so skin sections can be compared by their colours as well as by
    // name.
    QColor statusColour() const { return status()->palette().color(QPalette::WindowText); }

    // Destroyed in reverse order, so panel and screen go before host, dm and home.
    TestHome home;
    TDM dm;
    StandInScanner scanner{home.path()};
    RecordingHost host;
    std::unique_ptr<TfrmEmployee> screen;
    EnrollPanel *panel = nullptr;
};

} // namespace

class TestEnrollPanel : public QObject
{
    Q_OBJECT

private slots:
    void enrollingInTheEmployeeSection()
    {
        PanelBench bench;
        bench.modify(0); // Ann
        // The field lists every stored fingerprint number, including 5 from the terminal.
        QCOMPARE(bench.screen->fingerEdit()->text(), QStringLiteral("1,5"));
        QVERIFY(bench.screen->fingerEdit()->isEnabled());
        bench.scanner.script(OneFinger4);
        bench.openPanel();
        EnrollPanel *panel = bench.panel;
        QVERIFY(panel->isVisible());
        QVERIFY(bench.editPanel()->isHidden());
        QVERIFY(panel->check(1)->isChecked() && panel->check(1)->isEnabled());
        // Fingerprint 2 is not stored, so its box stays unticked and disabled until it is
        // enrolled.
        QVERIFY(!panel->check(2)->isChecked() && !panel->check(2)->isEnabled());
        QVERIFY(!panel->enrollButton(1)->isEnabled() && !panel->enrollButton(2)->isEnabled());
        QCOMPARE(bench.status()->text(), QStringLiteral("finger not connected"));
        // The skinSection property picks the label's colour.
        QCOMPARE(bench.status()->property("skinSection").toString(), QStringLiteral("FONT_RED"));
        const QColor red = bench.statusColour();
        QVERIFY(panel->pollTimer()->isActive() && !panel->stepTimer()->isActive());
        // Enrollment steps run every 50 ms.
        QCOMPARE(panel->stepTimer()->interval(), 50);

        // Waits for the 10 ms poll timer to find the scanner.
        QTRY_COMPARE(bench.status()->text(), QStringLiteral("finger connected"));
        QCOMPARE(bench.status()->property("skinSection").toString(), QStringLiteral("FONT_GREE"));
        const QColor green = bench.statusColour();
        QVERIFY(green != red);
        QVERIFY(panel->enrollButton(2)->isEnabled());
        QTest::mouseClick(panel->enrollButton(2), Qt::LeftButton);
        QCOMPARE(bench.status()->text(), QStringLiteral("Please press your finger..."));
        // During an enrollment the skin section is cleared, so the text takes a colour that is
        // neither red nor green.
        QCOMPARE(bench.status()->property("skinSection").toString(), QString());
        QVERIFY(bench.statusColour() != red && bench.statusColour() != green);
        QVERIFY(panel->stepTimer()->isActive());
        // The longer timeout covers several 50 ms steps for each scripted line.
        QTRY_COMPARE_WITH_TIMEOUT(bench.status()->text(), QStringLiteral("Success"), 10000);
        QCOMPARE(bench.statusColour(), green);
        QVERIFY(panel->check(2)->isChecked() && panel->check(2)->isEnabled());
        QVERIFY(panel->pollTimer()->isActive() && !panel->stepTimer()->isActive());
        QVERIFY(panel->picture()->picture().pixel(100, 130) != qRgb(255, 255, 255));

        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        // Saving the panel writes only the ticked fingerprints to the field, so 5 is no longer
        // listed.
        QCOMPARE(bench.screen->fingerEdit()->text(), QStringLiteral("1,2"));
        QVERIFY(panel->isHidden());
        QVERIFY(bench.editPanel()->isVisible());
        QVERIFY(!panel->pollTimer()->isActive() && !panel->stepTimer()->isActive());
        // Closing the panel turns off the LED and then closes the device, as its last two calls.
        QCOMPARE(bench.scanner.calls().mid(bench.scanner.calls().size() - 2), (QStringList{"MrvCloseLED 0", "MrvCloseDevice 0"}));

        bench.screen->SaveEmployee();
        QCOMPARE(MessageBox::shown(), QStringList());
        // SaveEmployee keeps rows 1 and 2 and drops the terminal's row 5.
        QCOMPARE(queryRows(QStringLiteral("select fid,length(fdata) from userfinger where usercode=1 order by fid")), (QStringList{"1|338", "2|338"}));
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("select fid,fdata from userfinger where usercode=1 order by fid")));
        // Rows come in fid order: fingerprint 1 still holds finger 3 and fingerprint 2 holds the
        // enrolled finger 4.
        QVERIFY(q.next() && q.value(1).toByteArray() == bench.scanner.record(3));
        QVERIFY(q.next() && q.value(1).toByteArray() == bench.scanner.record(4));
    }

    void savingTheFingerprintRows_data()
    {
        // closeWith names the panel button clicked to close it: btn1 in the saved row, btn2 in the
        // cancelled ones.
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("untickFirst");
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("panel not opened: rows untouched") << false << false << "" << "1,5" << QStringList{"1", "5"};
        QTest::newRow("unticked and saved: removed") << true << true << "btn1" << "" << QStringList();
        // Cancel leaves the field text as it was, but the unticked box still counts, so the Save
        // removes every row.
        QTest::newRow("unticked and cancelled: the box still counts") << true << true << "btn2" << "1,5" << QStringList();
        // Opening alone is enough for the Save to replace the rows with the ticked ones, which
        // drops row 5.
        QTest::newRow("opened and cancelled: fingerprint 1 kept") << true << false << "btn2" << "1,5" << QStringList{"1"};
    }
    void savingTheFingerprintRows()
    {
        QFETCH(bool, open);
        QFETCH(bool, untickFirst);
        QFETCH(QString, closeWith);
        QFETCH(QString, field);
        QFETCH(QStringList, rows);
        PanelBench bench;
        // With no scanner found, no enrollment can start in these rows.
        bench.scanner.script(QStringLiteral("detached\n"));
        bench.modify(0);
        if (open) {
            bench.openPanel();
            if (untickFirst)
                bench.panel->check(1)->click();
            bench.panel->findChild<QPushButton *>(closeWith)->click();
        }
        QCOMPARE(bench.screen->fingerEdit()->text(), field);
        bench.screen->SaveEmployee();
        QCOMPARE(queryRows(QStringLiteral("select fid from userfinger where usercode=1 order by fid")), rows);
    }

    void leavingTheSectionDuringAnEnrollment()
    {
        PanelBench bench;
        bench.modify(1); // Bob
        // Finger 6 stays on the sensor, so the enrollment is still waiting at Leave when the
        // section is left.
        bench.scanner.script(QStringLiteral("attached\nlift\nfinger 6 for 100000 polls\n"));
        bench.openPanel();
        QTRY_VERIFY(bench.panel->enrollButton(1)->isEnabled());
        bench.panel->enrollButton(1)->click();
        QTRY_COMPARE(bench.status()->text(), QStringLiteral("Leave your finger"));
        // Leaving the section stops both timers, hides the panel, returns to viewing and closes
        // the device.
        bench.screen->OnLeaveSection();
        QVERIFY(!bench.panel->pollTimer()->isActive());
        QVERIFY(!bench.panel->stepTimer()->isActive());
        QVERIFY(bench.panel->isHidden());
        QCOMPARE(bench.screen->mode(), TfrmEmployee::Mode::Viewing);
        const QStringList calls = bench.scanner.calls();
        QCOMPARE(calls.mid(calls.size() - 2), (QStringList{"MrvCloseLED 0", "MrvCloseDevice 0"}));
    }

    void theFieldOpensThePanel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("editing");
        QTest::newRow("its button") << "button" << true;
        QTest::newRow("a click") << "click" << true;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("Space") << "space" << true;
        QTest::newRow("a click while only viewing") << "click" << false;
    }
    void theFieldOpensThePanel()
    {
        QFETCH(QString, how);
        QFETCH(bool, editing);
        PanelBench bench;
        bench.scanner.script(QStringLiteral("detached\n"));
        bench.modify(0);
        // Cancelling the edit leaves the section only viewing, where the field must not open the
        // panel.
        if (!editing)
            bench.screen->CancelEdit();
        QLineEdit *field = bench.screen->fingerEdit();
        if (how == QLatin1String("button"))
            field->actions().first()->trigger();
        else if (how == QLatin1String("click"))
            QTest::mouseClick(field, Qt::LeftButton);
        else
            QTest::keyClick(field, how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Space);
        QCOMPARE(bench.panel->isVisible(), editing);
        QCOMPARE(bench.editPanel()->isVisible(), !editing);
    }

    // "Add" and "Modify" stay clickable beside the open panel; the new edit must not inherit
    // the panel of the old one, where an enrollment would never be saved.
    void aNewEditClosesThePanel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("firstStored"); // in the edit that follows
        // btn9 starts an Add, whose new employee has nothing stored; btn10 modifies Ann again,
        // whose fingerprint 1 is ticked once more because the untick is dropped.
        QTest::newRow("Add") << "btn9" << false;
        QTest::newRow("Modify") << "btn10" << true;
    }
    void aNewEditClosesThePanel()
    {
        QFETCH(QString, button);
        QFETCH(bool, firstStored);
        PanelBench bench;
        bench.scanner.script(QStringLiteral("attached\n"));
        bench.modify(0); // Ann, fingerprint 1 stored
        bench.openPanel();
        QTRY_VERIFY(bench.panel->enrollButton(1)->isEnabled());
        bench.panel->check(1)->click(); // unticked in this edit only
        bench.screen->findChild<QPushButton *>(button)->click();
        QVERIFY(bench.panel->isHidden());
        QVERIFY(bench.editPanel()->isVisible());
        QVERIFY(!bench.panel->pollTimer()->isActive() && !bench.panel->stepTimer()->isActive());
        // The device is closed as the panel goes.
        QCOMPARE(bench.scanner.calls().last(), QStringLiteral("MrvCloseDevice 0"));
        // The new edit starts as if the panel had never been opened, so its Save keeps the rows.
        QVERIFY(!bench.panel->fingersToStore());

        bench.openPanel();
        QCOMPARE(bench.panel->check(1)->isChecked(), firstStored);
        QVERIFY(!bench.panel->check(2)->isChecked());
    }

    void anEnrolledFingerprintReachesTheTerminal()
    {
        PanelBench bench;
        TDMdevice module;
        module.setTimeouts(2000, 2000);
        TerminalState state;
        state.deviceNumber = 1;
        // A simulated terminal, served on a local port that startServing returns.
        TerminalSimulator terminal(state);
        SimServerThread server(terminal);
        const quint16 port = server.startServing();
        QSqlQuery q(DM->con1());
        // Terminal 1 is reached at the loopback address on the simulator's port.
        QVERIFY(q.exec(QStringLiteral("insert into FingerClient (ClientNumber,ClientName,LinkMode,IPAddress,Port) values (1,'Gate',1,'127.0.0.1',%1)").arg(port)));
        // Puts Bob (user code 2) on terminal 1, so his templates are part of the upload.
        QVERIFY(q.exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,2)")));

        bench.modify(1); // Bob
        bench.scanner.script(QStringLiteral("attached\nlift\nfinger 6\nlift\nfinger 6\nlift\n"));
        bench.openPanel();
        QTRY_VERIFY(bench.panel->enrollButton(1)->isEnabled());
        bench.panel->enrollButton(1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(bench.status()->text(), QStringLiteral("Success"), 10000);
        bench.panel->saveButton()->click();
        // Stores Bob's enrolled fingerprint 1 in the database before the Devices section reads it.
        bench.screen->SaveEmployee();
        QCOMPARE(MessageBox::shown(), QStringList());

        QVERIFY(G_LoadDevices().ok());
        TfrmDevices devices(&bench.host);
        bench.host.devices = &devices;
        devices.show();
        devices.OnEnterSection();
        // Selects the only terminal for the upload.
        devices.tiles().first()->setGChecked(true);
        // Answers yes to the confirmation that the button asks.
        MessageBox::setNextAnswers({true});
        devices.button(QStringLiteral("btn12"))->click(); // Restore Employee: employees and templates up
        const TerminalState after = terminal.state();
        QVERIFY(!after.templates.isEmpty());
        for (const SimTemplate &print : after.templates) {
            QCOMPARE(print.userCode, 2);
            QCOMPARE(print.finger, 1);
            QVERIFY(print.data == bench.scanner.record(6));
        }
    }
};

// A full application, since this test builds and clicks widgets.
QTEST_MAIN(TestEnrollPanel)
#include "tst_enrollpanel.moc"
