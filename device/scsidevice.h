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
};

// Finds and opens the CD-ROM drives of the machine.
class ScsiDriveProvider
{
public:
    virtual ~ScsiDriveProvider() = default;
    // The CD-ROM drives in order.
    virtual QStringList cdromDrives() = 0;
    // The opened drive, or nullptr when it cannot be opened.
    virtual std::unique_ptr<ScsiDevice> open(const QString &drive) = 0;
};

// The real drives: /dev/sr0, /dev/sr1, ... through the SG_IO interface.
class SgIoDriveProvider : public ScsiDriveProvider
{
public:
    QStringList cdromDrives() override;
    std::unique_ptr<ScsiDevice> open(const QString &drive) override;
};
