/*
 * Drives the device module against a simulated LAN terminal for device information and actions.
 * Each test opens the link with OpenComm first; counting the terminal's logged requests by command
 * code then shows which values stay cached until their fetched flag is cleared and which calls
 * reach the terminal. The network block also goes the other way, edited locally and written back
 * with SetNetPara.
 */
#include "bytefields.h"
#include "lanterminal.h"

namespace {

// A tile that remembers what the device layer told it.
struct RecordingTile : DeviceTile
{
    // Keeps the last values the device layer pushed, so the tests can check what OpenComm and
    // GetSN report to the tile.
    void setConnected(bool c) override { connected = c; }
    void setSerialNumber(const QString &sn) override { serial = sn; }
    bool connected = false;
    QString serial;
};

int sent(const LanTerminal &lan, int command)
{
    int n = 0;
    // Only the command code of each logged request is compared, so every repeat of a command adds
    // one.
    for (const auto &[c, first] : lan.commands())
        n += c == command ? 1 : 0;
    return n;
}

} // namespace

class TestInformation : public QObject
{
    Q_OBJECT

private slots:
    void serialNumberCachedUntilCleared()
    {
        DeviceBench bench;
        LanTerminal lan;
        RecordingTile tile;
        // The tile is attached before OpenComm, which reports the connection to it.
        lan.device.tile = &tile;
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(tile.connected);
        QVERIFY(bench.module.GetSN(&lan.device));
        QVERIFY(bench.module.GetSN(&lan.device));
        // Two GetSN calls send a single 0x24 request: the second is served from the cached text.
        QCOMPARE(sent(lan, 0x24), 1);
        QCOMPARE(lan.device.sn.text, QStringLiteral("SIM00001"));
        QCOMPARE(tile.serial, QStringLiteral("SIM00001"));
        lan.device.sn.fetched = false; // what "Test Connect" does
        QVERIFY(bench.module.GetSN(&lan.device));
        // Once fetched is cleared, the next GetSN asks the terminal again, making two requests in
        // all.
        QCOMPARE(sent(lan, 0x24), 2);
    }

    void countsTypeAndFirmware()
    {
        DeviceBench bench;
        LanTerminal lan;
        TerminalState state = lan.terminal.state();
        state.generatePunches(12);
        // Marking one of the twelve generated punches as already read leaves 11 new records out of
        // 12.
        state.punches[0].isNew = false;
        UserRecord user;
        user.userCode = 5;
        // One employee with a password and no card gives counts of 1 employee, 1 password and 0
        // cards.
        user.password = QStringLiteral("11");
        state.users << user;
        lan.terminal.setState(state);
        QVERIFY(bench.module.OpenComm(&lan.device));
        DeviceCounts counts;
        QVERIFY(bench.module.GetCounts(&lan.device, counts));
        QCOMPARE(counts.employees, 1);
        QCOMPARE(counts.passwords, 1);
        QCOMPARE(counts.cards, 0);
        QCOMPARE(counts.allRecords, 12);
        QCOMPARE(counts.newRecords, 11);
        QVERIFY(bench.module.GetMachineType(&lan.device));
        QVERIFY(bench.module.GetFirmware(&lan.device));
        QVERIFY(bench.module.GetMachineType(&lan.device));
        // GetMachineType is called twice with GetFirmware in between, yet 0x48 goes out only once,
        // so the type stays cached across other requests.
        QCOMPARE(sent(lan, 0x48), 1);
        QCOMPARE(lan.device.machineType.text, QStringLiteral("SIM-F7"));
        QCOMPARE(lan.device.para1.firmware, QStringLiteral("V2.4.1"));
        QCOMPARE(lan.device.para1.extra, QStringLiteral("ABC"));
        QCOMPARE(lan.device.para1.values[4], quint8(5));
    }

    void networkBlockReadAndWritten()
    {
        DeviceBench bench;
        LanTerminal lan;
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.GetNetPara(&lan.device));
        // Format 2 prints bytes 8 to 13 as dash-separated hex, and the two bytes at offset 23 read
        // high byte first as 5010.
        QCOMPARE(G_BytesToText(lan.device.net.bytes, 8, 6, 2), QStringLiteral("00-1A-2B-3C-4D-5E"));
        QCOMPARE(G_GetBigEndian(lan.device.net.bytes, 23, 2), 5010ull);
        G_TextToBytes(QStringLiteral("127.0.0.9"), lan.device.net.bytes, 0, 1);
        QVERIFY(bench.module.SetNetPara(&lan.device));
        QCOMPARE(G_BytesToText(lan.terminal.state().netBlock, 0, 4, 3), QStringLiteral("127.0.0.9"));
        lan.device.net.fetched = false; // "Retrieve" asks again
        QVERIFY(bench.module.GetNetPara(&lan.device));
        // One 0x3A before the write and one after clearing fetched; SetNetPara itself sends no
        // 0x3A.
        QCOMPARE(sent(lan, 0x3A), 2);
    }

    void actionsOnTheTerminal()
    {
        DeviceBench bench;
        LanTerminal lan;
        TerminalState state = lan.terminal.state();
        state.generatePunches(3);
        lan.terminal.setState(state);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.OpenDoor(&lan.device));
        QVERIFY(bench.module.ClearRecords(&lan.device, 0));
        QCOMPARE(lan.terminal.state().punches.size(), 0);
        QVERIFY(bench.module.InitDevice(&lan.device));
        SimFaults faults;
        // With command 0x5E set to fail, the same OpenDoor call that just succeeded must now
        // return false.
        faults.failCommand = 0x5E;
        lan.terminal.setFaults(faults);
        QVERIFY(!bench.module.OpenDoor(&lan.device)); // status 1 is a failure
    }
};

QTEST_GUILESS_MAIN(TestInformation)
#include "tst_information.moc"
