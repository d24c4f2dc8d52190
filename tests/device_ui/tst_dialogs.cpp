/*
 * Tests the new-device dialog and the network dialog. The new-device dialog's tests add and edit
 * FingerClient rows; the network dialog's test writes a terminal's network block. Each test builds
 * a fresh PanelBench and drives a dialog either directly or from a zero-delay timer that fires
 * while a show call is waiting. It then compares the FingerClient table, the scripted message
 * boxes and the simulated terminal's state.
 */
#include "bytefields.h"
#include "netinfo.h"
#include "newdevice.h"
#include "panelbench.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Reads FingerClient in ID order as number|name|mode|address|port, so the result also shows
// insertion order. An empty address gives an empty part, as in the USB row 7|Desk|0||5010.
QStringList rows()
{
    QStringList list;
    QSqlQuery q(DM->con1());
    q.exec(QStringLiteral("select ClientNumber,ClientName,LinkMode,IPAddress,Port from FingerClient order by ID"));
    while (q.next())
        list << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString(), q.value(4).toString());
    return list;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void addRefusesRepeatedNumberOrBadPort_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("refusal"); // empty: added
        const QString repeated = QStringLiteral("Repeated Terminal No or Terminal Name!");
        const QString range = QStringLiteral("The port must be a number from 1 to 65535.");
        QTest::newRow("new") << "2" << "Yard" << "5011" << "";
        QTest::newRow("number taken") << "1" << "Yard" << "5011" << repeated;
        // GATE is checked against the stored Gate, so a name that differs only in letter case
        // still counts as repeated.
        QTest::newRow("name taken") << "2" << "GATE" << "5011" << repeated;
        // 1 and 65535 are the accepted ends. 0, 65536 and a negative value get the range message,
        // while text that is no integer gets a conversion message instead.
        QTest::newRow("highest port") << "2" << "Yard" << "65535" << "";
        QTest::newRow("lowest port") << "2" << "Yard" << "1" << "";
        QTest::newRow("port zero") << "2" << "Yard" << "0" << range;
        QTest::newRow("port above the range") << "2" << "Yard" << "65536" << range;
        QTest::newRow("negative port") << "2" << "Yard" << "-5010" << range;
        QTest::newRow("port not a number") << "2" << "Yard" << "50x0" << "'50x0' is not a valid integer value";
    }
    void addRefusesRepeatedNumberOrBadPort()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, port);
        QFETCH(QString, refusal);
        const bool added = refusal.isEmpty();
        PanelBench bench;
        bench.addDevice(1, QStringLiteral("Gate"), 1, 5010);
        QVERIFY(G_LoadDevices());
        // The dialog's parent is a section that is never shown and has its own host; the bench's
        // panel is not built in this test.
        RecordingHost host;
        TfrmDevices section(&host);
        TfrmNewDevice dialog(&section);
        dialog.fillForLan(number, name, QStringLiteral("127.0.0.1"), port);
        QCOMPARE(dialog.addWithoutShowing(), added);
        QCOMPARE(rows(), added ? QStringList({QStringLiteral("1|Gate|1|127.0.0.1|5010"), QStringLiteral("2|Yard|1|127.0.0.1|") + port})
                               : QStringList{QStringLiteral("1|Gate|1|127.0.0.1|5010")});
        QCOMPARE(MessageBox::shown(), added ? QStringList() : QStringList{refusal});
        QCOMPARE(G_DeviceList.size(), size_t(added ? 2 : 1)); // the list was reloaded
    }

    void usbNeedsNoAddress()
    {
        PanelBench bench;
        TfrmNewDevice dialog(nullptr);
        dialog.numberEdit()->setText(QStringLiteral("7"));
        dialog.nameEdit()->setText(QStringLiteral("Desk"));
        dialog.usbButton()->setChecked(true);
        // Runs once showToAdd is waiting on the shown dialog. The address is cleared there, after
        // showing has filled it, so a successful save shows that USB needs no address.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.ipEdit()->clear();
            dialog.findChild<QPushButton *>(QStringLiteral("btnS_OK"))->click();
        });
        QVERIFY(dialog.showToAdd());
        // USB saves mode 0 with an empty address, and the port column still gets 5010 although the
        // test never typed a port.
        QCOMPARE(rows(), QStringList{QStringLiteral("7|Desk|0||5010")});
        QVERIFY(!dialog.ipEdit()->isEnabled());
    }

    void incompleteLanEntryIsRefused()
    {
        PanelBench bench;
        TfrmNewDevice dialog(nullptr);
        dialog.fillForLan(QStringLiteral("7"), QStringLiteral("Desk"), QString(), QStringLiteral("5010"));
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.ipEdit()->clear(); // showing puts the default address back
            dialog.findChild<QPushButton *>(QStringLiteral("btnS_OK"))->click();
            // The refused OK leaves the dialog open, so reject ends the wait and makes showToAdd
            // return false.
            dialog.reject();
        });
        QVERIFY(!dialog.showToAdd());
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Entered Information incomplete!")});
        QCOMPARE(rows(), QStringList());
    }

    // A stored mode 2 is shown with the LAN button checked and written back as mode 1, as the
    // expected row shows.
    void editingServerLanShowsLanAndSavesLan()
    {
        PanelBench bench;
        bench.addDevice(4, QStringLiteral("Remote"), 2, 6000);
        QVERIFY(G_LoadDevices());
        TfrmNewDevice dialog(nullptr);
        QTimer::singleShot(0, &dialog, [&dialog] {
            QVERIFY(dialog.lanButton()->isChecked());
            QCOMPARE(dialog.portEdit()->text(), QStringLiteral("6000"));
            dialog.findChild<QPushButton *>(QStringLiteral("btnS_OK"))->click();
        });
        // The id comes from G_DeviceList, so the G_LoadDevices call above must come first.
        QVERIFY(dialog.editDevice(G_DeviceList.front()->id));
        QCOMPARE(rows(), QStringList{QStringLiteral("4|Remote|1|127.0.0.1|6000")}); // its own number and name are fine
    }

    void networkDialogWritesTheBlock()
    {
        PanelBench bench;
        SimTerminal sim(1);
        bench.addDevice(1, QStringLiteral("Gate"), 1, sim.port);
        QVERIFY(G_LoadDevices());
        TFrmNetInfo dialog;
        QTimer::singleShot(0, &dialog, [&dialog] {
            QCOMPARE(dialog.macEdit()->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
            dialog.macEdit()->setText(QStringLiteral("00-1B-09-00-00-01"));
            dialog.gatewayEdit()->setText(QStringLiteral("127.0.0.254"));
            dialog.portEdit()->setText(QStringLiteral("5011"));
            // applySetting sends the edited MAC, gateway and port. retrieve then asks the terminal
            // again, which accounts for the second 0x3A request counted below.
            dialog.applySetting();
            dialog.retrieve();
            dialog.accept();
        });
        QVERIFY(dialog.showFor(G_DeviceList.front()->id));
        // The checks read the written block at fixed offsets: six MAC bytes from 8, the gateway
        // from 14, and a two-byte big-endian port at 23 that must equal 5011.
        const QByteArray block = sim.terminal.state().netBlock;
        QCOMPARE(block.mid(8, 6), QByteArray("\x00\x1B\x09\x00\x00\x01", 6));
        QCOMPARE(G_BytesToText(block, 14, 4, 3), QStringLiteral("127.0.0.254"));
        QCOMPARE(G_GetBigEndian(block, 23, 2), 5011ull);
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success:Please restart TA machine!")});
        int reads = 0;
        for (const SimRequest &r : sim.terminal.requests())
            reads += r.command == 0x3A ? 1 : 0;
        QCOMPARE(reads, 2); // "Retrieve" asks again
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
