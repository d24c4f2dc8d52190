/*
 * Opens the machine's CD-ROM drives through the Linux SG_IO ioctl and runs SCSI command blocks on
 * them. SgIoDriveProvider lists the srN nodes, derives each drive's SCSI generic node from sysfs,
 * and opens the first node that accepts a read-write open. It wraps the descriptor in an
 * SgIoDevice, which owns it and closes it on destruction. Both classes keep the last failure as
 * text and errno, and reset them at the start of each open or execute.
 */
#include "scsidevice.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class SgIoDevice : public ScsiDevice
{
public:
    SgIoDevice(int fd, QString node)
        : m_fd(fd)
        , m_node(std::move(node))
    {
    }
    ~SgIoDevice() override { ::close(m_fd); }

    bool execute(const QByteArray &commandBlock, bool dataIn, QByteArray &data, int timeoutSeconds) override
    {
        // The copy gives a writable buffer, because the header's command pointer is non-const.
        QByteArray cdb = commandBlock;
        sg_io_hdr_t io{};
        io.interface_id = 'S';
        io.cmd_len = static_cast<unsigned char>(cdb.size());
        io.cmdp = reinterpret_cast<unsigned char *>(cdb.data());
        // An empty data buffer means no transfer whatever dataIn says.
        io.dxfer_direction = data.isEmpty() ? SG_DXFER_NONE : (dataIn ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV);
        io.dxfer_len = static_cast<unsigned>(data.size());
        // The transfer uses the caller's buffer in place, so its size is both the length asked for
        // and the length sent.
        io.dxferp = data.data();
        // No sense buffer is requested, so a failed command is reported only by its status codes.
        io.mx_sb_len = 0;
        io.sbp = nullptr;
        // The sg timeout is in milliseconds. For example, 10 seconds becomes 10000.
        io.timeout = static_cast<unsigned>(timeoutSeconds) * 1000u;
        m_errno = 0;
        m_error.clear();
        // A failure of the ioctl itself, for example when the node rejects the command, is the
        // only case that sets m_errno.
        if (::ioctl(m_fd, SG_IO, &io) < 0) {
            m_errno = errno;
            m_error = m_node + QStringLiteral(": ") + systemError(m_errno);
            return false;
        }
        // The ioctl went through but the drive, host adapter or driver reported failure, and
        // lastErrno() stays 0.
        if (io.status != 0 || io.host_status != 0 || io.driver_status != 0) {
            m_error = m_node + QStringLiteral(": SCSI status %1, host %2, driver %3").arg(io.status).arg(io.host_status).arg(io.driver_status);
            return false;
        }
        return true;
    }
    QString lastError() const override { return m_error; }
    int lastErrno() const override { return m_errno; }

private:
    int m_fd;
    QString m_node;
    QString m_error;
    int m_errno = 0;
};

} // namespace

SgIoDriveProvider::SgIoDriveProvider(QString sysRoot, QString devRoot)
    : m_sysRoot(std::move(sysRoot))
    , m_devRoot(std::move(devRoot))
{
}

QStringList SgIoDriveProvider::cdromDrives()
{
    QStringList drives;
    // Device nodes are not regular files, so QDir::System is needed to list them.
    for (const QString &name : QDir(m_devRoot).entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files))
        drives << m_devRoot + QLatin1Char('/') + name;
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric collation puts /dev/sr10 after /dev/sr2 instead of after /dev/sr1.
    std::sort(drives.begin(), drives.end(), numeric);
    return drives;
}

QStringList SgIoDriveProvider::nodesFor(const QString &drive) const
{
    QStringList nodes;
    // For example, /dev/sr0 looks in <sysRoot>/block/sr0/device/scsi_generic for its sgN entry.
    const QString generic = m_sysRoot + QStringLiteral("/block/") + QFileInfo(drive).fileName() + QStringLiteral("/device/scsi_generic");
    for (const QString &name : QDir(generic).entryList({QStringLiteral("sg*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        nodes << m_devRoot + QLatin1Char('/') + name;
    // The block device is always the last node tried, even when no generic node was found.
    nodes << drive;
    return nodes;
}

std::unique_ptr<ScsiDevice> SgIoDriveProvider::open(const QString &drive)
{
    QStringList problems;
    m_lastErrno = 0;
    for (const QString &node : nodesFor(drive)) {
        // O_NONBLOCK lets a CD-ROM node open without a medium, and O_CLOEXEC keeps the descriptor
        // out of child processes.
        const int fd = ::open(node.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_lastError.clear();
            // The returned device takes over the descriptor.
            return std::make_unique<SgIoDevice>(fd, node);
        }
        // A refused generic node matters more than the block device's answer after it.
        if (m_lastErrno == 0 || m_lastErrno == ENOENT)
            m_lastErrno = errno;
        // Each refused node adds one "node: reason" entry, in the order tried.
        problems << node + QStringLiteral(": ") + systemError(errno);
    }
    // The joined reasons of every refused node explain why no node could be opened.
    m_lastError = problems.join(QStringLiteral("; "));
    return nullptr;
}
