#include "scsidevice.h"

#include <QCollator>
#include <QDir>

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace {

class SgIoDevice : public ScsiDevice
{
public:
    explicit SgIoDevice(int fd)
        : m_fd(fd)
    {
    }
    ~SgIoDevice() override { ::close(m_fd); }

    bool execute(const QByteArray &commandBlock, bool dataIn, QByteArray &data, int timeoutSeconds) override
    {
        QByteArray cdb = commandBlock;
        sg_io_hdr_t io{};
        io.interface_id = 'S';
        io.cmd_len = static_cast<unsigned char>(cdb.size());
        io.cmdp = reinterpret_cast<unsigned char *>(cdb.data());
        io.dxfer_direction = data.isEmpty() ? SG_DXFER_NONE : (dataIn ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV);
        io.dxfer_len = static_cast<unsigned>(data.size());
        io.dxferp = data.data();
        io.mx_sb_len = 0;
        io.sbp = nullptr;
        io.timeout = static_cast<unsigned>(timeoutSeconds) * 1000u;
        if (::ioctl(m_fd, SG_IO, &io) < 0)
            return false;
        return io.status == 0 && io.host_status == 0 && io.driver_status == 0;
    }

private:
    int m_fd;
};

} // namespace

QStringList SgIoDriveProvider::cdromDrives()
{
    QStringList drives;
    for (const QString &name : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System))
        drives << QStringLiteral("/dev/") + name;
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(drives.begin(), drives.end(), numeric);
    return drives;
}

std::unique_ptr<ScsiDevice> SgIoDriveProvider::open(const QString &drive)
{
    const int fd = ::open(drive.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    return std::make_unique<SgIoDevice>(fd);
}
