/*
 * Tests the punch download path of the device module against a simulated LAN terminal. Each test
 * builds a DeviceBench, whose module and database are queried through DeviceBench::count and DM,
 * and a LanTerminal whose state and SimFaults it seeds. It then calls OpenComm before every
 * TDownRecord or GetSN. It checks what the terminal received (commands() as code and first value),
 * the DownloadTally, the Checkinout rows, which punches are still new, and what was written to
 * err.log or the traffic log. G_LogFlags is a global that tests which check logs set and then set
 * back to 0 at their end.
 */
#include "globallists.h"
#include "lanterminal.h"
#include "logs.h"
#include "profilefile.h"
#include "refusals.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

// Registers SimFaults and DeviceFailure with the meta-type system so they can be QTest data
// columns and be read back with QFETCH in faultyTerminalNeverLosesAPunch.
Q_DECLARE_METATYPE(SimFaults)
Q_DECLARE_METATYPE(DeviceFailure)

namespace {

// Starts from a default SimFaults and lets the lambda set only the fields a data row needs, so
// each row stays one expression in its newRow chain.
SimFaults faultsWith(const std::function<void(SimFaults &)> &set)
{
    SimFaults faults;
    set(faults);
    return faults;
}

// Every guard below must stop its loop well within this, with a read time-out of 300 ms.
constexpr int GuardBudgetMs = 3000;

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

private:
    // The edits go into a local TerminalState and only reach the terminal through setState.
    // Example: addPunches(lan, 60, 5) generates 65 punches and marks the first 5 as not new,
    // leaving 60 new ones.
    static void addPunches(LanTerminal &lan, int count, int alreadyRead = 0)
    {
        TerminalState state = lan.terminal.state();
        state.generatePunches(count + alreadyRead);
        for (int i = 0; i < alreadyRead; ++i)
            state.punches[i].isNew = false;
        lan.terminal.setState(state);
    }
    // Lists the first value of every 0x40 command the terminal received, in the order sent, so a
    // test can compare the whole sequence, such as {2, 0, 0}.
    static QList<int> batchModes(const LanTerminal &lan)
    {
        QList<int> modes;
        for (const auto &[command, first] : lan.commands()) {
            if (command == 0x40)
                modes << first;
        }
        return modes;
    }
    // Counts 0x4E commands whose first value equals mode; tests pass mode 1 and expect 1 after a
    // complete download and 0 whenever the download failed.
    static int clears(const LanTerminal &lan, int mode)
    {
        int n = 0;
        for (const auto &[command, first] : lan.commands())
            n += command == 0x4E && first == mode ? 1 : 0;
        return n;
    }
    // Number of punches on the terminal still flagged new; 0 means every one was marked read.
    static int stillNew(const LanTerminal &lan)
    {
        int n = 0;
        for (const SimPunch &p : lan.terminal.state().punches)
            n += p.isNew ? 1 : 0;
        return n;
    }

private slots:
    // With 60 new and 5 old punches, only the 60 new ones are stored, and progress is reported
    // once per stored record, ending at (60, 60). The 0x40 sequence is {2, 0, 0} and a single 0x4E
    // with value 1 follows.
    void newRecordsInBatchesThenMarkedRead()
    {
        DeviceBench bench;
        LanTerminal lan;
        addPunches(lan, 60, 5);
        QList<QPair<int, int>> progress;
        bench.module.ProgressCallback = [&](int done, int total) { progress.append({done, total}); };
        QVERIFY(bench.module.OpenComm(&lan.device));
        DownloadTally tally;
        QVERIFY(bench.module.TDownRecord(&lan.device, false, &tally));
        QCOMPARE(batchModes(lan), (QList<int>{2, 0, 0}));
        QCOMPARE(clears(lan, 1), 1);
        QCOMPARE(tally.stored, 60);
        QCOMPARE(progress.size(), 60);
        QCOMPARE(progress.last(), (QPair<int, int>(60, 60)));
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 60);
        // Same count as the stillNew helper, done inline.
        int stillNew = 0;
        for (const SimPunch &p : lan.terminal.state().punches)
            stillNew += p.isNew ? 1 : 0;
        QCOMPARE(stillNew, 0);
    }

    // A full download (second argument true) run twice: the second round finds all 60 already in
    // the table, so it stores none and counts 60 as alreadyThere. A full download sends no 0x4E
    // with value 1.
    void allRecordsTwiceWithoutDuplicates()
    {
        DeviceBench bench;
        LanTerminal lan;
        addPunches(lan, 60);
        for (int round = 0; round < 2; ++round) {
            // Empties the recorded commands so batchModes and clears see only this round's
            // traffic.
            lan.terminal.clearRequests();
            QVERIFY(bench.module.OpenComm(&lan.device));
            DownloadTally tally;
            QVERIFY(bench.module.TDownRecord(&lan.device, true, &tally));
            QCOMPARE(batchModes(lan), (QList<int>{1, 0, 0}));
            QCOMPARE(clears(lan, 1), 0);
            QCOMPARE(tally.stored, round == 0 ? 60 : 0);
            QCOMPARE(tally.alreadyThere, round == 0 ? 0 : 60);
        }
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 60);
    }

    // Checks how each record field lands in its Checkinout column. CheckType keeps the whole 0x81
    // (129), Sensorid is the answering number 77 rather than the terminal's own 0, openDoor
    // becomes OpenDoorFlag 1, and Reason stays null.
    void storedValuesAndAnsweringNumber()
    {
        DeviceBench bench;
        LanTerminal lan(0); // a record with number 0; the terminal answers as 77
        SimFaults faults;
        faults.answerNumber = 77;
        lan.terminal.setFaults(faults);
        TerminalState state = lan.terminal.state();
        SimPunch punch;
        punch.record.userId = 1000001;
        punch.record.checkTime = DateTimeValue::fromDbText(QStringLiteral("2026-03-02 08:15:00")).value();
        punch.record.checkType = 0x81;
        punch.record.openDoor = true;
        punch.record.backCode = 5;
        punch.record.workCode = 0x0203;
        state.punches << punch;
        lan.terminal.setState(state);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.TDownRecord(&lan.device, false));
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("select Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag,Reason from Checkinout")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 1000001);
        QCOMPARE(q.value(1).toString(), QStringLiteral("2026-03-02 08:15:00"));
        QCOMPARE(q.value(2).toInt(), 129);
        QCOMPARE(q.value(3).toInt(), 77);
        QCOMPARE(q.value(4).toInt(), 5);
        QCOMPARE(q.value(5).toInt(), 0x0203);
        QCOMPARE(q.value(6).toInt(), 1);
        QVERIFY(q.value(7).isNull());
    }

    // A terminal may log two records of one employee in one second (a double press): both
    // are stored when they differ in anything, and a second full download stores nothing.
    void recordsOfOneSecond_data()
    {
        // The second punch copies the first and overrides only these three fields; stored is how
        // many of the two rows the first full download must add.
        QTest::addColumn<int>("checkType");
        QTest::addColumn<int>("backCode");
        QTest::addColumn<int>("workCode");
        QTest::addColumn<int>("stored");
        QTest::newRow("other check type") << 1 << 0 << 0 << 2;
        QTest::newRow("open-door bit") << 0x80 << 0 << 0 << 2;
        QTest::newRow("other back code") << 0 << 4 << 0 << 2;
        QTest::newRow("other work code") << 0 << 0 << 3 << 2;
        QTest::newRow("the same record twice") << 0 << 0 << 0 << 1;
    }
    // A save and load through sim.json comes before the download so the state file is also shown
    // to keep both punches. Round 0 adds stored rows and finds 2 - stored already there, for
    // example 1 and 1 for the identical pair. Round 1 finds both already there.
    void recordsOfOneSecond()
    {
        QFETCH(int, checkType);
        QFETCH(int, backCode);
        QFETCH(int, workCode);
        QFETCH(int, stored);
        DeviceBench bench;
        LanTerminal lan;
        TerminalState state = lan.terminal.state();
        SimPunch first;
        first.record.userId = 7;
        first.record.checkTime = DateTimeValue::fromDbText(QStringLiteral("2026-03-02 08:00:00")).value();
        SimPunch second = first;
        second.record.checkType = checkType;
        second.record.backCode = backCode;
        second.record.workCode = workCode;
        state.punches << first << second;
        // Through the state file, which must keep both as well.
        const QString path = bench.home.path() + QStringLiteral("sim.json");
        QVERIFY(state.save(path));
        QVERIFY(TerminalState::load(path, state));
        lan.terminal.setState(state);
        for (const int round : {0, 1}) {
            QVERIFY(bench.module.OpenComm(&lan.device));
            DownloadTally tally;
            QVERIFY(bench.module.TDownRecord(&lan.device, true, &tally));
            QCOMPARE(tally.stored, round == 0 ? stored : 0);
            QCOMPARE(tally.alreadyThere, round == 0 ? 2 - stored : 2);
        }
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout where Userid = 7 and CheckTime = '2026-03-02 08:00:00'")),
                 stored);
    }

    // Three ways a download fails partway; stored is the number of rows expected to remain, e.g.
    // 25 when the first batch succeeded and the second failed.
    void nothingMarkedReadThatDidNotArrive_data()
    {
        QTest::addColumn<bool>("emptyBatches");
        QTest::addColumn<int>("failCommand");
        QTest::addColumn<int>("failAfter");
        QTest::addColumn<int>("stored");
        QTest::newRow("empty batch before the total") << true << -1 << 0 << 0;
        QTest::newRow("counters fail") << false << 0x3C << 0 << 0;
        QTest::newRow("second batch fails") << false << 0x40 << 1 << 25;
    }
    // Each row must make TDownRecord fail, send no 0x4E with value 1, keep the rows that did
    // arrive, and stop asking after at most three 0x40 commands.
    void nothingMarkedReadThatDidNotArrive()
    {
        QFETCH(bool, emptyBatches);
        QFETCH(int, failCommand);
        QFETCH(int, failAfter);
        QFETCH(int, stored);
        DeviceBench bench;
        LanTerminal lan;
        addPunches(lan, 60);
        SimFaults faults;
        faults.emptyBatches = emptyBatches;
        faults.failCommand = failCommand;
        faults.failCommandAfter = failAfter;
        lan.terminal.setFaults(faults);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(!bench.module.TDownRecord(&lan.device, false));
        QCOMPARE(clears(lan, 1), 0);
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), stored); // what arrived stays
        QVERIFY(batchModes(lan).size() <= 3);
    }

    // The refusal rule rejects inserts for Userid 13; of 30 punches one is refused and 29 are
    // stored. The download still reports failure and clears nothing. The err.log entry under
    // TDMdevice.TDownRecord must name the refusal and the row's user.
    void refusedRowKeepsPunchesOnTheTerminal()
    {
        DeviceBench bench;
        G_LogFlags = LogErrors;
        refuseStatements(QStringLiteral("Checkinout"), QStringLiteral("insert"), QStringLiteral("new.Userid = 13"));
        LanTerminal lan;
        addPunches(lan, 30);
        QVERIFY(bench.module.OpenComm(&lan.device));
        DownloadTally tally;
        QVERIFY(!bench.module.TDownRecord(&lan.device, false, &tally));
        QCOMPARE(tally.refused, 1);
        QCOMPARE(tally.stored, 29);
        QCOMPARE(clears(lan, 1), 0);
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 29);
        const ProfileFile errors(bench.home.path() + QStringLiteral("err.log"));
        const QString logged = errors.readString(QStringLiteral("TDMdevice.TDownRecord"), QStringLiteral("errstr"), QString());
        QVERIFY2(logged.contains(RefusalText) && logged.contains(QStringLiteral(",13,")), qPrintable(logged));
        G_LogFlags = 0;
    }

    // The server goes away in the middle of a download (its side of our connection ends, as
    // at a restart): nothing is marked read on the terminal that was not committed, and the
    // next download gets a new connection and completes.
    void serverGoneMidDownload()
    {
        // Needs a server whose other sessions can be ended through pg_terminate_backend.
        POSTGRESQL_ONLY();
        DeviceBench bench;
        G_LogFlags = LogErrors;
        LanTerminal lan;
        addPunches(lan, 200);
        bool cut = false;
        // Fires once, when progress reaches 50 of 200. It ends every other session on the test
        // database through a separate connection; pg_backend_pid() excludes that connection
        // itself.
        bench.module.ProgressCallback = [&](int done, int) {
            if (done != 50 || cut)
                return;
            cut = true;
            QSqlQuery other(TestEngine::serverConnection());
            QVERIFY(other.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                              "where datname = '%1' and pid <> pg_backend_pid()").arg(DM->con1().databaseName())));
        };
        QVERIFY(bench.module.OpenComm(&lan.device));
        DownloadTally tally;
        QVERIFY(!bench.module.TDownRecord(&lan.device, false, &tally));
        QVERIFY(cut);
        // The batch never reached a database: the download stops, nothing counted as refused.
        QCOMPARE(tally.stored, 0);
        QCOMPARE(tally.refused, 0);
        QCOMPARE(clears(lan, 1), 0);
        for (const SimPunch &p : lan.terminal.state().punches)
            QVERIFY(p.isNew);
        const ProfileFile errors(bench.home.path() + QStringLiteral("err.log"));
        QVERIFY(!errors.readString(QStringLiteral("TDMdevice.TDownRecord"), QStringLiteral("errstr"), QString()).isEmpty());

        // Without the callback, a fresh OpenComm and download must succeed on a new connection,
        // store all 200 and send one 0x4E with value 1.
        bench.module.ProgressCallback = nullptr;
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY2(bench.module.TDownRecord(&lan.device, false, &tally),
                 qPrintable(ProfileFile(bench.home.path() + QStringLiteral("err.log")).readString(QStringLiteral("TDMdevice.TDownRecord"), QStringLiteral("errstr"), QString())));
        QCOMPARE(tally.stored, 200);
        QCOMPARE(clears(lan, 1), 1);
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 200);
        for (const SimPunch &p : lan.terminal.state().punches)
            QVERIFY(!p.isNew);
        G_LogFlags = 0;
    }

    // Seven stray bytes come before each reply; the download must still find its replies and store
    // all 30.
    void repliesAfterStrayBytesAreAccepted()
    {
        DeviceBench bench;
        LanTerminal lan;
        addPunches(lan, 30);
        SimFaults faults;
        faults.strayBytes = 7;
        lan.terminal.setFaults(faults);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.TDownRecord(&lan.device, false));
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 30);
    }

    // A silent reply and a bad checksum are both tested on the 0x24 command used by GetSN.
    void badReplies_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent terminal") << true;
        QTest::newRow("bad checksum") << false;
    }
    // Shorter timeouts keep the silent row quick. Both failures must leave sn.fetched false and
    // write a reason to err.log. Exactly one traffic log must appear, with a blank first line, a
    // "Gate 1[1] " header and the sent frame. For the silent case the next line is "-1:".
    void badReplies()
    {
        QFETCH(bool, silent);
        DeviceBench bench;
        bench.module.setTimeouts(2000, 200);
        G_LogFlags = LogErrors | LogTraffic;
        LanTerminal lan;
        SimFaults faults;
        (silent ? faults.silentCommand : faults.badChecksumCommand) = 0x24;
        lan.terminal.setFaults(faults);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(!bench.module.GetSN(&lan.device));
        QVERIFY(!lan.device.sn.fetched);
        // The error log tells why.
        const ProfileFile errors(bench.home.path() + QStringLiteral("err.log"));
        const QString logged = errors.readString(QStringLiteral("TDMdevice.SendDataClient"), QStringLiteral("errstr"), QString());
        QCOMPARE(logged, QStringLiteral("Gate 1: ") + QString::fromLatin1(silent ? "no answer" : "bad checksum"));
        const QStringList logs = QDir(bench.home.path() + QStringLiteral("Log")).entryList(QDir::Files);
        QCOMPARE(logs.size(), 1);
        const QString traffic = QString::fromUtf8(bench.home.readFile(QStringLiteral("Log/") + logs.first()));
        const QStringList lines = traffic.split(QLatin1Char('\n'));
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.at(0), QString());
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Gate 1[1] ")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("A5 00 00 00 01 24 00 00 ")));
        if (silent)
            QCOMPARE(lines.at(3), QStringLiteral("-1:"));
        G_LogFlags = 0;
    }

    // Port 1 on the loopback address gives a refused connection, so OpenComm must fail with
    // ConnectRefused and log the terminal's name with the reason.
    void unreachableTerminal()
    {
        DeviceBench bench;
        G_LogFlags = LogErrors;
        TDeviceInfo device;
        device.set.linkMode = 1;
        device.set.ipAddress = QStringLiteral("127.0.0.1");
        device.set.port = 1; // nothing listens there
        device.set.name = QStringLiteral("Gate");
        QVERIFY(!bench.module.OpenComm(&device));
        QVERIFY(!device.connected);
        QCOMPARE(device.failure, DeviceFailure::ConnectRefused);
        const ProfileFile errors(bench.home.path() + QStringLiteral("err.log"));
        QVERIFY(errors.readString(QStringLiteral("TDMdevice.OpenComm"), QStringLiteral("errstr"), QString())
                    .startsWith(QStringLiteral("Gate: the terminal refused the connection")));
        G_LogFlags = 0;
    }

    // Opening the second terminal leaves first.device.connected true, but the first terminal is
    // opened again before its own download. Each terminal's rows carry its own number in Sensorid,
    // and each receives exactly one 0x40 command with value 2.
    void twoLanTerminalsInTurn()
    {
        DeviceBench bench;
        LanTerminal first(1);
        LanTerminal second(2);
        addPunches(first, 10);
        addPunches(second, 20);
        QVERIFY(bench.module.OpenComm(&first.device));
        QVERIFY(bench.module.OpenComm(&second.device));
        QVERIFY(first.device.connected); // only a memory of its last OpenComm
        QVERIFY(bench.module.TDownRecord(&second.device, false));
        QVERIFY(bench.module.OpenComm(&first.device));
        QVERIFY(bench.module.TDownRecord(&first.device, false));
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout where Sensorid=1")), 10);
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout where Sensorid=2")), 20);
        QCOMPARE(first.commands().count({0x40, 2}), 1);
        QCOMPARE(second.commands().count({0x40, 2}), 1);
    }

    // Whatever a faulty terminal sends, each of its punches is either stored or still new
    // on the terminal, and a download that did not get every announced punch fails. The
    // guards end every row within a short budget, never a test time-out.
    void faultyTerminalNeverLosesAPunch_data()
    {
        // Rows with ok true must store all 60 despite repeated or noisy replies. The others must
        // fail with the named DeviceFailure and keep only the rows in stored. The two
        // endlessGarbage rows differ only in the byte count and expect NoFrame and NoAnswer.
        QTest::addColumn<SimFaults>("faults");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("stored");
        QTest::addColumn<DeviceFailure>("why");
        QTest::newRow("every reply twice") << faultsWith([](SimFaults &f) { f.repeatReplies = true; }) << true << 60 << DeviceFailure::None;
        QTest::newRow("noise after every reply") << faultsWith([](SimFaults &f) { f.trailingBytes = 9; }) << true << 60 << DeviceFailure::None;
        QTest::newRow("twice, with noise") << faultsWith([](SimFaults &f) {
            f.repeatReplies = true;
            f.trailingBytes = 3;
        }) << true << 60 << DeviceFailure::None;
        QTest::newRow("an old batch before each new one") << faultsWith([](SimFaults &f) { f.staleCommand = 0x40; }) << false << 25
                                                          << DeviceFailure::UnexpectedReply;
        QTest::newRow("batches larger than asked") << faultsWith([](SimFaults &f) { f.extraRecords = 3; }) << false << 0
                                                   << DeviceFailure::UnexpectedReply;
        QTest::newRow("empty batches") << faultsWith([](SimFaults &f) { f.emptyBatches = true; }) << false << 0 << DeviceFailure::UnexpectedReply;
        QTest::newRow("bytes without a frame, fast") << faultsWith([](SimFaults &f) { f.endlessGarbage = 4096; }) << false << 0
                                                     << DeviceFailure::NoFrame;
        QTest::newRow("bytes without a frame, slow") << faultsWith([](SimFaults &f) { f.endlessGarbage = 1; }) << false << 0
                                                     << DeviceFailure::NoAnswer;
        QTest::newRow("silent on batches") << faultsWith([](SimFaults &f) {
            f.silentCommand = 0x40;
        }) << false << 0 << DeviceFailure::NoAnswer;
        QTest::newRow("error status on the second batch") << faultsWith([](SimFaults &f) {
            f.failCommand = 0x40;
            f.failCommandAfter = 1;
        }) << false << 25 << DeviceFailure::ErrorStatus;
        QTest::newRow("bad checksum on batches") << faultsWith([](SimFaults &f) { f.badChecksumCommand = 0x40; }) << false << 0
                                                 << DeviceFailure::BadChecksum;
    }
    // The 300 ms read timeout is checked first, since GuardBudgetMs assumes it. Even when 25 rows
    // were stored, all 60 punches stay new because no 0x4E with value 1 was sent. The follow-up
    // download from a sound terminal must end with exactly 60 rows, so the 25 kept earlier are not
    // stored twice.
    void faultyTerminalNeverLosesAPunch()
    {
        QFETCH(SimFaults, faults);
        QFETCH(bool, ok);
        QFETCH(int, stored);
        QFETCH(DeviceFailure, why);
        DeviceBench bench(300);
        QCOMPARE(bench.module.readTimeout(), 300);
        LanTerminal lan;
        addPunches(lan, 60);
        lan.terminal.setFaults(faults);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(bench.module.OpenComm(&lan.device));
        DownloadTally tally;
        QCOMPARE(bench.module.TDownRecord(&lan.device, false, &tally), ok);
        QVERIFY2(clock.elapsed() < GuardBudgetMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lan.device.failure, why);
        QCOMPARE(tally.stored, stored);
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), stored);
        QCOMPARE(clears(lan, 1), ok ? 1 : 0);
        QCOMPARE(stillNew(lan), ok ? 0 : 60);
        // What stayed new comes whole with the next download from a sound terminal.
        lan.terminal.setFaults(SimFaults());
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.TDownRecord(&lan.device, false, &tally));
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 60);
        QCOMPARE(stillNew(lan), 0);
    }

    // When the database cannot keep the punches (another program's lock, a full disk, a
    // dropped transaction), the download stops at once, keeps nothing and clears nothing.
    void databaseTroubleStopsTheDownload_data()
    {
        // trouble selects the setup in databaseTroubleStopsTheDownload; said must appear in
        // lan.device.failureDetail.
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("said");
        QTest::newRow("the database drops the transaction") << "dropped" << "dropped the work in progress";
        QTest::newRow("the disk fills up") << "full" << "full";
        QTest::newRow("another program holds the write lock") << "writer" << "locked";
        QTest::newRow("another program reads while we commit") << "reader" << "locked";
        QTest::newRow("the database is read-only") << "readonly" << "readonly";
    }
    // Each setup makes the SQLite file fail in its own way. A trigger rolls back at Userid 30,
    // query_only forbids writes, max_page_count lets the file grow by one page only, or another
    // connection holds a write or read lock. With 1000 punches the download must stop within the
    // budget with DeviceFailure::Database. None may be stored or counted as refused, and all 1000
    // must stay new.
    void databaseTroubleStopsTheDownload()
    {
        SQLITE_ONLY(); // locks, page limits and a dropped transaction of an SQLite file
        QFETCH(QString, trouble);
        QFETCH(QString, said);
        DeviceBench bench(300);
        LanTerminal lan;
        addPunches(lan, 1000);
        std::unique_ptr<OtherConnectionHolding> other;
        if (trouble == QLatin1String("dropped")) {
            execSql(QStringLiteral("create trigger drop30 before insert on Checkinout when new.Userid = 30 "
                                   "begin select raise(rollback, 'gone'); end"));
        } else if (trouble == QLatin1String("readonly")) {
            execSql(QStringLiteral("PRAGMA query_only = 1"));
        } else if (trouble == QLatin1String("full")) {
            const int pages = DeviceBench::count(QStringLiteral("PRAGMA page_count"));
            execSql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1));
        } else {
            other = std::make_unique<OtherConnectionHolding>(bench.home.databasePath(),
                                                             trouble == QLatin1String("writer") ? OtherConnectionHolding::Writing
                                                                                                : OtherConnectionHolding::Reading);
        }
        QVERIFY(bench.module.OpenComm(&lan.device));
        QElapsedTimer clock;
        clock.start();
        DownloadTally tally;
        QVERIFY(!bench.module.TDownRecord(&lan.device, false, &tally));
        QVERIFY2(clock.elapsed() < GuardBudgetMs, qPrintable(QString::number(clock.elapsed())));
        // Drops the other connection's lock after the timing check and before the row count
        // queries the file.
        other.reset();
        QCOMPARE(lan.device.failure, DeviceFailure::Database);
        QVERIFY2(lan.device.failureDetail.contains(said), qPrintable(lan.device.failureDetail));
        QCOMPARE(tally.stored, 0);
        QCOMPARE(tally.refused, 0);
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from Checkinout")), 0);
        QCOMPARE(clears(lan, 1), 0);
        QCOMPARE(stillNew(lan), 1000);
    }

    // Zero, negative and non-numeric settings fall back to 8000 ms for reading and 3000 ms for
    // connecting; 250 is used for both.
    void readTimeoutFallsBackToTheDefault_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("used");
        QTest::newRow("zero") << "0" << 8000;
        QTest::newRow("negative") << "-5" << 8000;
        QTest::newRow("not a number") << "soon" << 8000;
        QTest::newRow("short") << "250" << 250;
    }
    // Both settings get the same text and are written before the module is constructed; its
    // getters are read right after.
    void readTimeoutFallsBackToTheDefault()
    {
        QFETCH(QString, setting);
        QFETCH(int, used);
        TestHome home;
        home.writeSetting(QStringLiteral("DevReadTimeout"), setting);
        home.writeSetting(QStringLiteral("DevConnectTimeout"), setting);
        const TDMdevice module;
        QCOMPARE(module.readTimeout(), used);
        QCOMPARE(module.connectTimeout(), used == 8000 ? 3000 : used);
    }
};

// Runs every private slot of TestDownload without a GUI, feeding each _data slot's rows to its
// test. The moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
