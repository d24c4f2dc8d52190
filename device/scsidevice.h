#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// A drive that takes SCSI command blocks: how a terminal on a USB cable is reached (it
// presents itself as a CD-ROM drive). Tests put a fake in its place.
class ScsiDevice
{
public:
    virtual ~ScsiDevice() = default;
    // Runs one command block. With dataIn the drive fills `data` (its size is the length
    // asked for); otherwise `data` is sent. Returns false when the command failed.
    virtual bool execute(const QByteArray &commandBlock, bool dataIn, QByteArray &data, int timeoutSeconds) = 0;
    // Why the last command failed (the system's words); empty when it did not.
    virtual QString lastError() const { return QString(); }
    // The errno of the last failure, 0 when there is none.
    virtual int lastErrno() const { return 0; }
};

// Finds and opens the CD-ROM drives of the machine.
class ScsiDriveProvider
{
public:
    virtual ~ScsiDriveProvider() = default;
    // The CD-ROM drives in order.
    virtual QStringList cdromDrives() = 0;
    // The opened drive, or nullptr when it cannot be opened (lastError() says why).
    virtual std::unique_ptr<ScsiDevice> open(const QString &drive) = 0;
    virtual QString lastError() const { return QString(); }
    virtual int lastErrno() const { return 0; }
};

/**
 * The real drives, /dev/sr0, /dev/sr1, ..., reached through SG_IO. The vendor commands
 * are not among the commands the kernel lets a user without CAP_SYS_RAWIO send to a
 * block device, but its SCSI generic node (/dev/sgN) opened for reading and writing takes
 * any command. So each drive is opened through its generic node when sysfs names one and
 * the user may open it, and as the block device otherwise.
 */
class SgIoDriveProvider : public ScsiDriveProvider
{
public:
    explicit SgIoDriveProvider(QString sysRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"));

    QStringList cdromDrives() override;
    std::unique_ptr<ScsiDevice> open(const QString &drive) override;
    QString lastError() const override { return m_lastError; }
    int lastErrno() const override { return m_lastErrno; }

    // The device nodes tried for a drive, in order: its SCSI generic node (from
    // <sysRoot>/block/srN/device/scsi_generic/), then the drive itself.
    QStringList nodesFor(const QString &drive) const;

private:
    QString m_sysRoot;
    QString m_devRoot;
    QString m_lastError;
    int m_lastErrno = 0;
};
