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
    // Trailing NULs are cut before decoding, so bytes 'A','B',0,0 decode as two characters; NULs
    // before the last non-NUL byte are kept.
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return G_DecodeCodePage(bytes.left(end), G_PageCode);
}

} // namespace

bool TDMdevice::GetCounts(TDeviceInfo *device, DeviceCounts &counts)
{
    // The counters are zeroed first, so a failed exchange or a short reply leaves all six at 0 and
    // never holds stale values.
    counts = DeviceCounts();
    if (!exchange(device, DeviceCommand::GetCounts))
        return false;
    const QByteArray &p = device->stat.replyPayload;
    // Six counters of three bytes each need 18 bytes; any bytes after those are ignored.
    if (p.size() < 18)
        return failed(device, DeviceFailure::UnexpectedReply, QStringLiteral("TDMdevice.GetCounts"), QStringLiteral("%1 bytes of counters").arg(p.size()));
    int *fields[] = {&counts.employees, &counts.fingerprints, &counts.passwords, &counts.cards, &counts.allRecords, &counts.newRecords};
    // Counter i is read big-endian from bytes 3i to 3i+2, so newRecords, the sixth, comes from
    // bytes 15 to 17.
    for (int i = 0; i < 6; ++i)
        *fields[i] = static_cast<int>(G_GetBigEndian(p, i * 3, 3));
    return true;
}

bool TDMdevice::ReadRecordBatch(TDeviceInfo *device, int mode, int count)
{
    // The request holds two single bytes, the mode and the count.
    QByteArray payload(2, '\0');
    payload[0] = static_cast<char>(mode);
    payload[1] = static_cast<char>(count);
    return exchange(device, DeviceCommand::ReadRecordBatch, payload);
}

bool TDMdevice::takeRecordBatch(TDeviceInfo *device, int asked, qint32 answering, QSet<QByteArray> &seen)
{
    // This completes the request that askBatch started with beginExchange; a failing link or reply
    // has already been recorded by endExchange.
    if (!endExchange(device))
        return false;
    const QByteArray &payload = device->stat.replyPayload;
    // The first payload byte is the number of records in the batch, so one batch can never hold
    // more than 255.
    const int n = payload.isEmpty() ? 0 : static_cast<quint8>(payload[0]);
    const QString place = QStringLiteral("TDMdevice.TDownRecord");
    // A terminal that stops delivering before its announced total would be asked forever.
    if (n == 0)
        return failed(device, DeviceFailure::UnexpectedReply, place, QStringLiteral("an empty batch before the announced total"));
    // The size must match exactly: a batch of 3 records has to be 1 + 3 × PunchRecord::Size bytes,
    // neither more nor fewer.
    if (n > asked || payload.size() != 1 + n * PunchRecord::Size)
        return failed(device, DeviceFailure::UnexpectedReply, place,
                      QStringLiteral("a batch of %1 records in %2 bytes for %3 asked").arg(n).arg(payload.size()).arg(asked));
    // Every batch must come from the terminal that answered GetCounts, whose number is also the
    // one each punch is stored under.
    if (device->stat.answeringNumber != answering)
        return failed(device, DeviceFailure::UnexpectedReply, place,
                      QStringLiteral("terminal %1 answered for terminal %2").arg(device->stat.answeringNumber).arg(answering));
    // The frame carries no request number: an old or repeated reply shows only as a batch
    // that came before. Taking it would leave the download one reply behind.
    if (seen.contains(payload))
        return failed(device, DeviceFailure::UnexpectedReply, place, QStringLiteral("a batch that came before"));
    // Whole payloads are remembered, so two batches with identical bytes also fail as a repeat.
    seen.insert(payload);
    return true;
}

bool TDMdevice::TDownRecord(TDeviceInfo *device, bool all, DownloadTally *tally)
{
    DownloadTally counted;
    // Unlike the disk import, the tally keeps partial counts after a terminal failure; only a
    // dropped or failed commit zeroes them further down.
    auto finish = [&](bool ok) {
        if (tally)
            *tally = counted;
        return ok;
    };
    DeviceCounts counts;
    // Without the counters nothing can be read, and nothing may be marked as read.
    if (!GetCounts(device, counts))
        return finish(false);
    // The total fixes the loop's end: with all it is every record on the terminal, otherwise only
    // the new ones.
    const int total = all ? counts.allRecords : counts.newRecords;
    // Taken from the GetCounts reply, so every later batch is checked against this terminal number
    // and its punches are stored under it.
    const qint32 answering = device->stat.answeringNumber;
    const QString place = QStringLiteral("TDMdevice.TDownRecord");

    Transaction transaction(DM->con1());
    if (const DbResult &begun = transaction.begun(); !begun)
        return finish(failed(device, DeviceFailure::Database, place, begun.message()));
    bool complete = true;
    bool databaseDropped = false;
    {
        PunchWriter writer(DM->con1(), place);
        int asked = 0;
        auto askBatch = [&](int done) {
            // Each request asks for what is left, at most RecordsPerBatch; if that were 100, a
            // total of 250 would be asked as 100, 100 and 50.
            asked = qMin(total - done, RecordsPerBatch);
            QByteArray request(2, '\0');
            // The first request carries the mode, 1 for all records and 2 for new ones, and every
            // following request carries 0.
            request[0] = static_cast<char>(done == 0 ? (all ? 1 : 2) : 0);
            request[1] = static_cast<char>(asked);
            beginExchange(device, DeviceCommand::ReadRecordBatch, request);
        };
        QSet<QByteArray> seen;
        int done = 0;
        // With a total of 0 nothing is asked, the loop is skipped and the empty download still
        // counts as whole.
        if (total > 0)
            askBatch(0);
        // `done` grows by each batch's size, so a batch of fewer records than asked simply makes
        // the next request cover the rest.
        while (done < total) {
            if (!takeRecordBatch(device, asked, answering, seen)) {
                complete = false;
                break;
            }
            // The payload is copied, because the askBatch call just below can replace the reply
            // before these records are decoded.
            const QByteArray payload = device->stat.replyPayload;
            const int n = static_cast<quint8>(payload[0]);
            // The next batch is asked for before this one is stored, so that the terminal
            // prepares it while the database works.
            if (done + n < total)
                askBatch(done + n);
            QList<PunchRow> punches;
            punches.reserve(n);
            for (int k = 0; k < n; ++k)
                punches << PunchRecord::decode(payload, 1 + PunchRecord::Size * k);
            // A failing write ends the loop as a database failure; the batch already asked for is
            // never collected.
            if (const DbResult written = writer.write(punches, answering, counted); !written) {
                failed(device, DeviceFailure::Database, place, written.message());
                complete = false;
                databaseDropped = true;
                break;
            }
            for (int k = 0; k < n; ++k)
                progress(++done, total);
        }
        // finish runs only while the database still works, and also after a terminal failure, so
        // the punches that did arrive are written out.
        if (!databaseDropped) {
            if (const DbResult written = writer.finish(counted); !written) {
                failed(device, DeviceFailure::Database, place, written.message());
                complete = false;
                databaseDropped = true;
            }
        }
    }
    // What arrived before a terminal failed stays stored; the terminal keeps it as new,
    // so the next download counts it as already there. The punches must be safe on disk
    // before the terminal is told they were read.
    const DbResult committed = databaseDropped ? DbResult::failed(QString()) : transaction.commit();
    // A commit failure, or a database that dropped the work, rolls back everything of this
    // download, so the tally's stored and refused counts go back to 0.
    if (!committed) {
        transaction.rollback();
        counted.stored = 0; // nothing of this download stays in the database
        counted.refused = 0;
        // When the database dropped the work the failure was already recorded above, so it is not
        // recorded a second time.
        if (!databaseDropped)
            failed(device, DeviceFailure::Database, place, committed.message());
        return finish(false);
    }
    // Reached only after a successful commit: the punches that arrived stay stored, but the
    // download still fails.
    if (!complete)
        return finish(false);
    // Refusals leave the record marked as failed while the download itself goes on to be judged by
    // the count below.
    if (counted.refused > 0) {
        // The refused rows themselves are in the error log already.
        device->failure = DeviceFailure::Database;
        device->failureDetail = QStringLiteral("%1 record(s) refused").arg(counted.refused);
    }
    // Whole means every announced record is accounted for: with a total of 120, 100 stored and 20
    // already there is whole, and 119 in all is not.
    const bool whole = counted.refused == 0 && counted.stored + counted.alreadyThere == total;
    // Only a whole download of new records is followed by ClearRecords mode 1; its result does not
    // change what this method returns.
    if (whole && !all)
        ClearRecords(device, 1);
    return finish(whole);
}

bool TDMdevice::ClearRecords(TDeviceInfo *device, int mode)
{
    // Four bytes with the mode first and the other three zero.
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
    // Once fetched, the machine type comes from the record and the terminal is not asked again.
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
    // The firmware reply is split by position: bytes 0 to 7 are the firmware text, 8 to 10 the
    // extra text, and 11 to 15 five unsigned values, so at least 16 bytes are needed.
    if (p.size() < 16)
        return failed(device, DeviceFailure::UnexpectedReply, QStringLiteral("TDMdevice.GetFirmware"), QStringLiteral("%1 bytes of firmware").arg(p.size()));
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
    // Only the first 16 bytes are the serial number; a shorter reply gives a shorter text and is
    // not treated as a failure.
    device->sn.text = characters(device->stat.replyPayload.left(16));
    device->sn.fetched = true;
    // When the terminal has a tile, the serial number is shown there as soon as it is known.
    if (device->tile)
        device->tile->setSerialNumber(device->sn.text);
    return true;
}

bool TDMdevice::GetNetPara(TDeviceInfo *device)
{
    if (device->net.fetched)
        return true;
    if (!exchange(device, DeviceCommand::GetNetPara))
        return false;
    // Only the first 27 bytes are kept, in exactly the form that SetNetPara later sends back
    // unchanged.
    if (device->stat.replyPayload.size() < 27)
        return failed(device, DeviceFailure::UnexpectedReply, QStringLiteral("TDMdevice.GetNetPara"),
                      QStringLiteral("%1 bytes of network block").arg(device->stat.replyPayload.size()));
    device->net.bytes = device->stat.replyPayload.left(27);
    device->net.fetched = true;
    return true;
}

bool TDMdevice::SetNetPara(TDeviceInfo *device)
{
    // Without exactly 27 bytes, as GetNetPara stores them, nothing is sent, and this false leaves
    // the record's failure untouched.
    if (device->net.bytes.size() != 27)
        return false;
    return exchange(device, DeviceCommand::SetNetPara, device->net.bytes);
}
