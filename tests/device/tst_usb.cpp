#include "lanterminal.h"
#include "logs.h"
#include "profilefile.h"
#include "scsidevice.h"

#include <QMap>
#include <QTemporaryDir>

#include <cerrno>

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

// A drive the system lets the user open but not send the vendor commands to.
class RefusingDrive : public ScsiDevice
{
public:
    bool execute(const QByteArray &, bool, QByteArray &, int) override { return false; }
    QString lastError() const override { return QStringLiteral("/dev/sr0: Operation not permitted"); }
    int lastErrno() const override { return EPERM; }
};

class FakeDrives : public ScsiDriveProvider
{
public:
    QStringList cdromDrives() override { return drives.keys(); }
    std::unique_ptr<ScsiDevice> open(const QString &drive) override
    {
        opened << drive;
        if (refusing.contains(drive))
            return std::make_unique<RefusingDrive>();
        if (!drives.contains(drive) || drives.value(drive) == reinterpret_cast<TerminalSimulator *>(-1))
            return nullptr;
        return std::make_unique<FakeDrive>(drives.value(drive));
    }
    QMap<QString, TerminalSimulator *> drives;
    QStringList refusing;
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

    // A drive that refuses the vendor commands for lack of rights is no silent failure:
    // the link says so and the error log names the node and the system's reason.
    void refusedProbeIsReported()
    {
        DeviceBench bench;
        G_LogFlags = LogErrors;
        auto drives = std::make_unique<FakeDrives>();
        drives->drives.insert(QStringLiteral("/dev/sr0"), nullptr);
        drives->refusing << QStringLiteral("/dev/sr0");
        bench.module.setDriveProvider(std::move(drives));
        TDeviceInfo device;
        device.set.name = QStringLiteral("Desk");
        QVERIFY(!bench.module.OpenComm(&device));
        QCOMPARE(device.failure, DeviceFailure::UsbDenied);
        const ProfileFile errors(bench.home.path() + QStringLiteral("err.log"));
        QCOMPARE(errors.readString(QStringLiteral("TDMdevice.OpenComm"), QStringLiteral("errstr"), QString()),
                 QStringLiteral("Desk: no access to the USB drives: /dev/sr0: Operation not permitted"));
        G_LogFlags = 0;
    }

    // Each drive is reached through its SCSI generic node when sysfs names one (the
    // kernel takes any command there from a user who may open it for writing), else as
    // the block device.
    void genericNodeFirst_data()
    {
        QTest::addColumn<QStringList>("generic"); // sg nodes sysfs lists for sr0
        QTest::addColumn<QStringList>("present"); // nodes in the device folder
        QTest::addColumn<QString>("used");        // the node opened, or "" for none
        QTest::newRow("generic node") << QStringList{"sg3"} << QStringList{"sg3", "sr0"} << "sg3";
        QTest::newRow("no generic node in sysfs") << QStringList{} << QStringList{"sg3", "sr0"} << "sr0";
        QTest::newRow("generic node missing") << QStringList{"sg3"} << QStringList{"sr0"} << "sr0";
        QTest::newRow("neither") << QStringList{"sg3"} << QStringList{} << "";
    }
    void genericNodeFirst()
    {
        QFETCH(QStringList, generic);
        QFETCH(QStringList, present);
        QFETCH(QString, used);
        QTemporaryDir sys;
        QTemporaryDir dev;
        for (const QString &node : generic)
            QVERIFY(QDir().mkpath(sys.path() + QStringLiteral("/block/sr0/device/scsi_generic/") + node));
        for (const QString &node : present) {
            QFile file(dev.path() + QLatin1Char('/') + node);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SgIoDriveProvider provider(sys.path(), dev.path());
        const QString drive = dev.path() + QStringLiteral("/sr0");
        QStringList nodes;
        for (const QString &node : generic)
            nodes << dev.path() + QLatin1Char('/') + node;
        QCOMPARE(provider.nodesFor(drive), nodes + QStringList{drive});
        const std::unique_ptr<ScsiDevice> opened = provider.open(drive);
        QCOMPARE(bool(opened), !used.isEmpty());
        if (!opened) {
            QVERIFY2(provider.lastError().contains(drive) && provider.lastError().contains(QStringLiteral("No such file")),
                     qPrintable(provider.lastError()));
            return;
        }
        // A plain file takes no SCSI command; the refusal names the node that was opened.
        QByteArray data(2, '\0');
        QVERIFY(!opened->execute(QByteArray(10, '\0'), true, data, 1));
        QVERIFY2(opened->lastError().startsWith(dev.path() + QLatin1Char('/') + used + QStringLiteral(": ")), qPrintable(opened->lastError()));
    }
};

QTEST_GUILESS_MAIN(TestUsb)
#include "tst_usb.moc"
