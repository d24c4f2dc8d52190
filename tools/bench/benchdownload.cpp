// Measures the punch download: 100,000 punches from a stand-in terminal over loopback into
// a fresh database, beside the raw exchange rate of the same client doing bare 25-record
// batches without the database; then the same punches downloaded again, all there already.

#include "apppath.h"
#include "benchdatabase.h"
#include "dm.h"
#include "dmdevice.h"
#include "frame.h"
#include "settings.h"
#include "simserver.h"
#include "terminalsimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int PunchCount = 100000;

// Counts records batch by batch until PunchCount is reached and returns records per second. For
// example, 100,000 in 0.5 s gives 200,000. A failed or empty batch returns 0, which main treats as
// a failure. Only the first request passes 1, the rest pass 0.
double rawExchangeRate(TDMdevice &module, TDeviceInfo &device)
{
    QElapsedTimer timer;
    timer.start();
    int read = 0;
    bool first = true;
    while (read < PunchCount) {
        if (!module.ReadRecordBatch(&device, first ? 1 : 0, RecordsPerBatch))
            return 0;
        first = false;
        // The reply's first byte is taken as the batch's record count, read unsigned so it ranges
        // 0 to 255.
        const int n = static_cast<quint8>(device.stat.replyPayload.at(0));
        if (n == 0)
            return 0;
        read += n;
    }
    return read / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    G_SetAppPath(home.path());
    G_LoadSettings();
    QString error;
    QStringList arguments = app.arguments().mid(1);
    bool postgres = false;
    // The unknown-argument message is only set when takeEngine succeeded; otherwise error already
    // holds its message. Usage errors exit with 2, run failures with 1.
    if (BenchDatabase::takeEngine(arguments, &postgres, &error) && !arguments.isEmpty())
        error = QStringLiteral("unknown argument \"%1\" (usage: [--engine sqlite|postgresql])").arg(arguments.first());
    if (!error.isEmpty()) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 2;
    }
    BenchDatabase database(postgres);
    if (!database.create(&error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    TDM dm;
    // G_DBConnection was just set by create, so this connects to the fresh database.
    if (!dm.connectTo(G_DBConnection, &error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }

    TerminalState state;
    state.generatePunches(PunchCount);
    TerminalSimulator terminal(state);
    SimServerThread server(terminal);
    // The returned port is 0 when the server is not serving, which is checked below together with
    // OpenComm.
    const quint16 port = server.startServing();
    TDeviceInfo device;
    device.set.deviceNumber = 1;
    device.set.linkMode = 1;
    device.set.ipAddress = QStringLiteral("127.0.0.1");
    device.set.port = port;
    TDMdevice module;
    if (!port || !module.OpenComm(&device)) {
        fprintf(stderr, "bench: the stand-in terminal did not answer\n");
        return 1;
    }

    // The raw rate is measured first, over the same opened connection, as the reference for the
    // download rate.
    const double raw = rawExchangeRate(module, device);
    QElapsedTimer timer;
    timer.start();
    DownloadTally tally;
    const bool ok = module.TDownRecord(&device, false, &tally);
    const double seconds = timer.nsecsElapsed() / 1e9;
    QSqlQuery q(dm.con1());
    q.exec(QStringLiteral("select count(*) from Checkinout"));
    // -1 when the count query yields no row. That never equals PunchCount, so it reports a
    // failure.
    const int stored = q.next() ? q.value(0).toInt() : -1;
    if (!ok || stored != PunchCount || raw <= 0) {
        fprintf(stderr, "bench: download failed (ok=%d, stored %d of %d)\n", ok, stored, PunchCount);
        return 1;
    }
    // Everything again: each punch is there already, the path of a repeated full download.
    timer.restart();
    DownloadTally again;
    // The second run passes true and must find every punch already stored.
    const bool againOk = module.TDownRecord(&device, true, &again);
    const double againSeconds = timer.nsecsElapsed() / 1e9;
    if (!againOk || again.alreadyThere != PunchCount || again.stored != 0) {
        fprintf(stderr, "bench: the second download failed (ok=%d, %d already there)\n", againOk, again.alreadyThere);
        return 1;
    }
    const double rate = PunchCount / seconds;
    printf("engine:                 %s\n", qPrintable(database.engineName()));
    printf("raw batch exchanges:    %10.0f punches/s\n", raw);
    printf("download into database: %10.0f punches/s (%d punches in %.2f s)\n", rate, PunchCount, seconds);
    // For example, 40,000 punches/s against a raw 80,000 prints 50 %.
    printf("download / raw:         %10.0f %%  (goal: at least 50 %%)\n", 100 * rate / raw);
    printf("all again, all there:   %10.0f punches/s (%.2f s)\n", PunchCount / againSeconds, againSeconds);
    return 0;
}
