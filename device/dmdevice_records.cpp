// Punch records and the terminal's own information.

#include "dmdevice.h"

#include "bytefields.h"
#include "codepage.h"
#include "dm.h"
#include "frame.h"
#include "language.h"
#include "logs.h"
#include "punchrecord.h"
#include "punchwriter.h"
#include "transaction.h"

#include <QVariant>

namespace {

// Text of payload bytes taken one character each; trailing NULs are padding.
QString characters(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return G_DecodeCodePage(bytes.left(end), G_PageCode);
}

} // namespace

bool TDMdevice::GetCounts(TDeviceInfo *device, DeviceCounts &counts)
{
    counts = DeviceCounts();
    if (!exchange(device, DeviceCommand::GetCounts))
        return false;
    const QByteArray &p = device->stat.replyPayload;
    if (p.size() < 18)
        return false;
    int *fields[] = {&counts.employees, &counts.fingerprints, &counts.passwords, &counts.cards, &counts.allRecords, &counts.newRecords};
    for (int i = 0; i < 6; ++i)
        *fields[i] = static_cast<int>(G_GetBigEndian(p, i * 3, 3));
    return true;
}

bool TDMdevice::ReadRecordBatch(TDeviceInfo *device, int mode, int count)
{
    QByteArray payload(2, '\0');
    payload[0] = static_cast<char>(mode);
    payload[1] = static_cast<char>(count);
    return exchange(device, DeviceCommand::ReadRecordBatch, payload);
}

bool TDMdevice::TDownRecord(TDeviceInfo *device, bool all, DownloadTally *tally)
{
    DownloadTally counted;
    DeviceCounts counts;
    // Without the counters nothing can be read, and nothing may be marked as read.
    if (!GetCounts(device, counts)) {
        if (tally)
            *tally = counted;
        return false;
    }
    const int total = all ? counts.allRecords : counts.newRecords;

    Transaction transaction(DM->con1());
    if (!databaseDid(transaction.begun(), "TDMdevice.TDownRecord")) {
        if (tally)
            *tally = counted;
        return false;
    }
    bool complete = true;
    {
        PunchWriter writer(DM->con1(), QStringLiteral("TDMdevice.TDownRecord"));
        auto askBatch = [&](int done) {
            QByteArray request(2, '\0');
            request[0] = static_cast<char>(done == 0 ? (all ? 1 : 2) : 0);
            request[1] = static_cast<char>(qMin(total - done, RecordsPerBatch));
            beginExchange(device, DeviceCommand::ReadRecordBatch, request);
        };
        int done = 0;
        if (total > 0)
            askBatch(0);
        while (done < total) {
            if (!endExchange(device)) {
                complete = false;
                break;
            }
            const QByteArray payload = device->stat.replyPayload;
            const int announced = payload.isEmpty() ? 0 : static_cast<quint8>(payload[0]);
            const int n = qMin(announced, static_cast<int>((payload.size() - 1) / PunchRecord::Size));
            // A terminal that stops delivering before its announced total would be asked forever.
            if (n <= 0) {
                complete = false;
                break;
            }
            // The next batch is asked for before this one is stored, so that the terminal
            // prepares it while the database works.
            if (done + n < total)
                askBatch(done + n);
            QList<PunchRow> punches;
            punches.reserve(n);
            for (int k = 0; k < n; ++k)
                punches << PunchRecord::decode(payload, 1 + PunchRecord::Size * k);
            writer.write(punches, device->stat.answeringNumber, counted);
            for (int k = 0; k < n; ++k)
                progress(++done, total);
        }
    }
    // The punches must be safe on disk before the terminal is told they were read.
    const DbResult committed = transaction.commit();
    const bool saved = committed.ok();
    if (!saved) {
        G_WriteErrLog(QStringLiteral("TDMdevice.TDownRecord"), committed.message());
        counted.refused += counted.stored;
        counted.stored = 0;
    }
    if (tally)
        *tally = counted;
    const bool ok = complete && saved && counted.refused == 0;
    if (ok && !all)
        ClearRecords(device, 1);
    return ok;
}

bool TDMdevice::ClearRecords(TDeviceInfo *device, int mode)
{
    QByteArray payload(4, '\0');
    payload[0] = static_cast<char>(mode);
    return exchange(device, DeviceCommand::ClearRecords, payload);
}

bool TDMdevice::InitDevice(TDeviceInfo *device)
{
    return exchange(device, DeviceCommand::InitDevice);
}

bool TDMdevice::OpenDoor(TDeviceInfo *device)
{
    return exchange(device, DeviceCommand::OpenDoor);
}

bool TDMdevice::GetMachineType(TDeviceInfo *device)
{
    if (device->machineType.fetched)
        return true;
    if (!exchange(device, DeviceCommand::GetMachineType))
        return false;
    device->machineType.text = characters(device->stat.replyPayload);
    device->machineType.fetched = true;
    return true;
}

bool TDMdevice::GetFirmware(TDeviceInfo *device)
{
    if (device->para1.fetched)
        return true;
    if (!exchange(device, DeviceCommand::GetFirmware))
        return false;
    const QByteArray &p = device->stat.replyPayload;
    if (p.size() < 16)
        return false;
    device->para1.firmware = characters(p.left(8));
    device->para1.extra = characters(p.mid(8, 3));
    for (int i = 0; i < 5; ++i)
        device->para1.values[i] = static_cast<quint8>(p[11 + i]);
    device->para1.fetched = true;
    return true;
}

bool TDMdevice::GetSN(TDeviceInfo *device)
{
    if (device->sn.fetched)
        return true;
    if (!exchange(device, DeviceCommand::GetSN))
        return false;
    device->sn.text = characters(device->stat.replyPayload.left(16));
    device->sn.fetched = true;
    if (device->tile)
        device->tile->setSerialNumber(device->sn.text);
    return true;
}

bool TDMdevice::GetNetPara(TDeviceInfo *device)
{
    if (device->net.fetched)
        return true;
    if (!exchange(device, DeviceCommand::GetNetPara) || device->stat.replyPayload.size() < 27)
        return false;
    device->net.bytes = device->stat.replyPayload.left(27);
    device->net.fetched = true;
    return true;
}

bool TDMdevice::SetNetPara(TDeviceInfo *device)
{
    if (device->net.bytes.size() != 27)
        return false;
    return exchange(device, DeviceCommand::SetNetPara, device->net.bytes);
}
