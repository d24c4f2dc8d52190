/*
 * Tests the terminal search and the search dialog's network setting over UDP on loopback. aimAt
 * writes the search settings so that broadcasts reach a simulated terminal serving UDP.
 * waitForRows polls the module's kbmSRdevice table until the expected rows appear. The first test
 * feeds DeviceSearchUDPRead replies directly to check which ones are kept. The other tests open
 * TfrmSRdevice, wait for the found terminal to fill its edits, change one field and call
 * saveSetting. They then compare the message shown, the terminal's network block and the requests
 * it received.
 */
#include "bytefields.h"
#include "panelbench.h"
#include "settings.h"
#include "srdevice.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>

class TestSearch : public QObject
{
    Q_OBJECT

private:
    // Points the search at the stand-in terminal on loopback.
    static void aimAt(const SimTerminal &sim)
    {
        G_WriteSetting(SettingKey::SearchBroadcast, QStringLiteral("127.0.0.1"));
        G_WriteSetting(SettingKey::SearchPort, sim.server.udpPort());
        G_WriteSetting(SettingKey::SearchLocalPort, 0);
    }
    static bool waitForRows(TDMdevice &module, int rows)
    {
        // qWaitFor keeps processing events between checks, so replies are read while waiting. It
        // gives up and returns false after 3000 ms.
        return QTest::qWaitFor([&] { return module.kbmSRdevice.size() >= rows; }, 3000);
    }

private slots:
    void searchListsEachTerminalOnce()
    {
        PanelBench bench;
        SimTerminal sim(7, true);
        aimAt(sim);
        QVERIFY(bench.module.StartSearch(true));
        QVERIFY(waitForRows(bench.module, 1));
        const QByteArray again = sim.terminal.searchResult().encode();
        bench.module.DeviceSearchUDPRead(again);        // the same MAC again
        bench.module.DeviceSearchUDPRead(again + 'x');  // 75 bytes
        // Only the first reply is kept. A repeat of the same MAC, a reply one byte longer and a
        // reply with byte 5 altered are all dropped, which leaves one row.
        QByteArray wrongCode = again;
        wrongCode[5] = char(0x83);
        bench.module.DeviceSearchUDPRead(wrongCode);
        QCOMPARE(bench.module.kbmSRdevice.size(), 1);
        const SearchResult &row = bench.module.kbmSRdevice.first();
        QCOMPARE(row.devId, 7);
        QCOMPARE(row.mac, QStringLiteral("00-1A-2B-3C-4D-5E"));
        QCOMPARE(row.serson, QStringLiteral("SIM00001"));
        QCOMPARE(row.port, int(sim.port)); // the port it really serves
        QCOMPARE(row.sLanMode, QStringLiteral("Client  Mode")); // mode 1 in the stand-in's block

        SearchResult other = row;
        other.mac = QStringLiteral("00-1A-2B-3C-4D-5F");
        // A new MAC makes a second row. lanMode 3 still reads as Client  Mode, and a 16-character
        // serial is kept whole.
        other.lanMode = 3;
        other.serson = QStringLiteral("ABCDEFGHIJKLMNOP");
        bench.module.DeviceSearchUDPRead(other.encode());
        QCOMPARE(bench.module.kbmSRdevice.size(), 2);
        QCOMPARE(bench.module.kbmSRdevice.at(1).sLanMode, QStringLiteral("Client  Mode"));
        QCOMPARE(bench.module.kbmSRdevice.at(1).serson, QStringLiteral("ABCDEFGHIJKLMNOP"));
        bench.module.StartSearch(false);
        bench.module.DeviceSearchUDPRead(other.encode()); // the table is closed
        QCOMPARE(bench.module.kbmSRdevice.size(), 2);
    }

    void networkSetting_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        // Only answer 10, the accepted row, expects the new address in the block; the other values
        // only have to differ from 10.
        QTest::newRow("accepted") << "90417" << false << 10 << "Success";
        QTest::newRow("refused") << "12345" << false << 9 << "Incorrect username or password!";
        QTest::newRow("unanswered") << "90417" << true << 2 << "Fail";
    }
    void networkSetting()
    {
        QFETCH(QString, password);
        QFETCH(bool, silent);
        QFETCH(int, answer);
        QFETCH(QString, message);
        PanelBench bench;
        SimTerminal sim(7, true);
        aimAt(sim);
        TfrmSRdevice dialog(nullptr, nullptr);
        // Showing the dialog starts the search itself. Closing it at the end must turn the search
        // off again.
        dialog.show();
        QVERIFY(waitForRows(bench.module, 1));
        QTRY_COMPARE(dialog.edit(QStringLiteral("edt9"))->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        QCOMPARE(dialog.edit(QStringLiteral("edt10"))->text(), QStringLiteral("SIM-F7[7]"));
        QCOMPARE(dialog.edit(QStringLiteral("edt7"))->text(), QStringLiteral("0"));
        QCOMPARE(dialog.edit(QStringLiteral("edt8"))->echoMode(), QLineEdit::Password);
        // Silencing command 0x03 leaves the setting unanswered, which must end in Fail and leave
        // the block's address unchanged.
        if (silent) {
            SimFaults faults;
            faults.silentCommand = 0x03;
            sim.terminal.setFaults(faults);
        }
        dialog.edit(QStringLiteral("edt8"))->setText(password);
        dialog.edit(QStringLiteral("edt5"))->setText(QStringLiteral("127.0.0.77"));
        // Clears earlier messages so that exactly one message from saveSetting is compared.
        MessageBox::clearShown();
        dialog.saveSetting();
        QCOMPARE(MessageBox::shown(), QStringList{message});
        const QString ip = G_BytesToText(sim.terminal.state().netBlock, 0, 4, 3);
        QCOMPARE(ip == QStringLiteral("127.0.0.77"), answer == 10);
        // Picks the last request with command 0x03, the one saveSetting sent.
        const SimRequest last = [&] {
            SimRequest found;
            for (const SimRequest &r : sim.terminal.requests())
                if (r.command == 0x03)
                    found = r;
            return found;
        }();
        // Refused and unanswered rows still send the request: a 57-byte payload carrying the found
        // terminal's MAC bytes from offset 12.
        QCOMPARE(last.payload.size(), 57);
        QCOMPARE(last.payload.at(24), char(0)); // LAN mode 0
        QCOMPARE(last.payload.mid(12, 6), QByteArray("\x00\x1A\x2B\x3C\x4D\x5E", 6));
        dialog.close();
        QVERIFY(!bench.module.searchIsOn());
    }

    // A user name longer than its field in a multi-byte code page is cut at a whole
    // character and keeps its zero byte: it never spills into the password beside it.
    void credentialsFitTheirFields()
    {
        PanelBench bench;
        SimTerminal sim(7, true);
        G_PageCode = 936;
        // The guard sets G_PageCode back to 0 even when a failed check returns early, so later
        // tests do not run under 936.
        const auto restore = qScopeGuard([] { G_PageCode = 0; });
        TerminalState state = sim.terminal.state();
        state.user = QStringLiteral("张伟张伟张");
        sim.terminal.setState(state);
        aimAt(sim);
        TfrmSRdevice dialog(nullptr, nullptr);
        dialog.show();
        QVERIFY(waitForRows(bench.module, 1));
        QTRY_COMPARE(dialog.edit(QStringLiteral("edt9"))->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        // The user typed here is one character longer than the name the terminal holds. Success
        // and the new address in the block show the request was still accepted with the password
        // beside it intact.
        dialog.edit(QStringLiteral("edt7"))->setText(QStringLiteral("张伟张伟张伟"));
        dialog.edit(QStringLiteral("edt8"))->setText(QStringLiteral("90417"));
        dialog.edit(QStringLiteral("edt5"))->setText(QStringLiteral("127.0.0.77"));
        MessageBox::clearShown();
        dialog.saveSetting();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        QCOMPARE(G_BytesToText(sim.terminal.state().netBlock, 0, 4, 3), QStringLiteral("127.0.0.77"));
        dialog.close();
    }

    // A field the network setting cannot carry is named, and nothing goes to the terminal.
    void invalidFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // Each row spoils one edit: the address ends in two letter O's, the mask has a part of
        // 256, and the gateway is left empty.
        QTest::newRow("letters in the address") << "edt5" << "192.168.1.1OO" << "IP";
        QTest::newRow("three parts") << "edt5" << "10.0.1" << "IP";
        QTest::newRow("port not a number") << "edt2" << "abc" << "Port";
        QTest::newRow("port out of range") << "edt2" << "70000" << "Port";
        QTest::newRow("port zero") << "edt2" << "0" << "Port";
        QTest::newRow("terminal number") << "edt1" << "seven" << "DevId";
        QTest::newRow("mask") << "edt3" << "255.255.255.256" << "Mask";
        QTest::newRow("gateway") << "edt4" << "" << "Gate";
    }
    void invalidFieldsSendNothing()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, label);
        PanelBench bench;
        SimTerminal sim(7, true);
        aimAt(sim);
        TfrmSRdevice dialog(nullptr, nullptr);
        dialog.show();
        QVERIFY(waitForRows(bench.module, 1));
        QTRY_COMPARE(dialog.edit(QStringLiteral("edt9"))->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        dialog.edit(edit)->setText(text);
        MessageBox::clearShown();
        dialog.saveSetting();
        // The message names the field's label and quotes the exact text that was typed.
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("%1 \"%2\" is not valid; nothing was sent.").arg(label, text)});
        // Waits 100 ms so that a request sent in error would already have reached the simulator
        // before the check that no 0x03 request arrived.
        QTest::qWait(100);
        for (const SimRequest &r : sim.terminal.requests())
            QVERIFY(r.command != 0x03);
        QCOMPARE(G_BytesToText(sim.terminal.state().netBlock, 0, 4, 3), QStringLiteral("127.0.0.1"));
        dialog.close();
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
