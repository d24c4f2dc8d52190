#include "lanterminal.h"
#include "scsidevice.h"

#include <QMap>

namespace {

// A CD-ROM drive: an ordinary one, or a terminal that answers the vendor commands
// through a stand-in terminal.
class FakeDrive : public ScsiDevice
{
public:
    explicit FakeDrive(TerminalSimulator *terminal)
        : m_terminal(terminal)
    {
    }
    bool execute(const QByteArray &block, bool dataIn, QByteArray &data, int timeoutSeconds) override
    {
        if (block.size() != 10 || block[7] != 0x02 || timeoutSeconds != 2000 || !m_terminal)
            return false;
        switch (static_cast<quint8>(block[0])) {
        case 0x87:
            if (!dataIn || data.size() != 2)
                return false;
            data = QByteArray("\xAA\x55", 2);
            return true;
        case 0x86:
            m_reply = m_terminal->handle(data);
            return !dataIn;
        case 0x85:
            if (!dataIn || data.size() != 600)
                return false;
            data = m_reply.leftJustified(600, '\0');
            return true;
        }
        return false;
    }

private:
    TerminalSimulator *m_terminal;
    QByteArray m_reply;
};

class FakeDrives : public ScsiDriveProvider
{
public:
    QStringList cdromDrives() override { return drives.keys(); }
    std::unique_ptr<ScsiDevice> open(const QString &drive) override
    {
        opened << drive;
        if (!drives.contains(drive) || drives.value(drive) == reinterpret_cast<TerminalSimulator *>(-1))
            return nullptr;
        return std::make_unique<FakeDrive>(drives.value(drive));
    }
    QMap<QString, TerminalSimulator *> drives;
    QStringList opened;
};

} // namespace

class TestUsb : public QObject
{
    Q_OBJECT

private slots:
    void findsTheTerminalAmongDrives_data()
    {
        QTest::addColumn<int>("recordNumber");
        QTest::addColumn<bool>("connected");
        QTest::newRow("number of the terminal") << 9 << true;
        QTest::newRow("number 0 takes any terminal") << 0 << true;
        QTest::newRow("another number") << 8 << false;
    }
    void findsTheTerminalAmongDrives()
    {
        QFETCH(int, recordNumber);
        QFETCH(bool, connected);
        DeviceBench bench;
        TerminalState state;
        state.deviceNumber = 9;
        state.generatePunches(30);
        TerminalSimulator terminal(state);
        auto drives = std::make_unique<FakeDrives>();
        drives->drives.insert(QStringLiteral("/dev/sr0"), nullptr); // a real CD-ROM: no answer to the probe
        drives->drives.insert(QStringLiteral("/dev/sr1"), reinterpret_cast<TerminalSimulator *>(-1)); // cannot be opened
        drives->drives.insert(QStringLiteral("/dev/sr2"), &terminal);
        FakeDrives *seen = drives.get();
        bench.module.setDriveProvider(std::move(drives));

        TDeviceInfo device;
        device.set.linkMode = 0;
        device.set.deviceNumber = recordNumber;
        device.sn.fetched = true; // opening always asks the serial number again
        QCOMPARE(bench.module.OpenComm(&device), connected);
        QCOMPARE(device.connected, connected);
        QCOMPARE(seen->opened, (QStringList{"/dev/sr0", "/dev/sr1", "/dev/sr2"}));
        QCOMPARE(device.sn.text, QStringLiteral("SIM00001"));
        if (!connected)
            return;
        QVERIFY(device.usb);
        QVERIFY(bench.module.TDownRecord(&device, false));
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout where Sensorid=9")), 30);
    }
};

QTEST_GUILESS_MAIN(TestUsb)
#include "tst_usb.moc"
