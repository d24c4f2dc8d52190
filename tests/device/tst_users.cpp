/*
 * Runs employee and fingerprint transfers between the database and a simulated LAN terminal. Each
 * test seeds the userinfo, equser and userfinger tables through exec, opens the link with
 * OpenComm, then checks both the terminal's stored state and the request log it keeps. Faults set
 * on the simulator show that a refused or garbled transfer leaves the database and the terminal as
 * they were. With traffic logging on, passwords, cards and templates stay out of the log.
 */
#include "globallists.h"
#include "listloaders.h"
#include "lanterminal.h"
#include "logs.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>

// Registers SimFaults with the meta-type system, so a data row can carry it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(SimFaults)

namespace {

// Lets a data row set only the fields it needs, inline, on an otherwise default SimFaults.
SimFaults faultsWith(const std::function<void(SimFaults &)> &set)
{
    SimFaults faults;
    set(faults);
    return faults;
}

QByteArray templateOf(int seed)
{
    // 338 bytes, each derived from the seed and its position, so templates with different seeds
    // differ and a stored one can be compared byte for byte.
    QByteArray data(338, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((seed * 31 + i) & 0xFF);
    return data;
}

void exec(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(DM->con1());
    q.prepare(sql);
    // Values bind to the ? placeholders by position, in the order given.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    // QVERIFY2 records the failure together with the SQL text, but as a QTest macro it returns
    // only from this helper, so the calling test carries on.
    QVERIFY2(q.exec(), qPrintable(sql));
}

} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void uploadInBatchesOfEight()
    {
        DeviceBench bench;
        LanTerminal lan;
        for (int i = 1; i <= 9; ++i) {
            exec(QStringLiteral("insert into userinfo (usercode,name,pwd,cardnum,deptid) values (?,?,?,?,?)"),
                 {i, QStringLiteral("Employee %1").arg(i), i == 1 ? QStringLiteral("0042") : QString(), i == 2 ? QStringLiteral("123456") : QString(), 1});
            exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,?)"), {i});
        }
        // Employee 99 has no equser row for terminal 1, so it must not be uploaded, and the
        // terminal ends with nine employees.
        exec(QStringLiteral("insert into userinfo (usercode,name) values (99,'Elsewhere')"));
        QList<QPair<int, int>> progress;
        bench.module.ProgressCallback = [&](int done, int total) { progress.append({done, total}); };
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.UploadUsers(&lan.device, 0));
        // Nine employees go out eight per batch, with progress reported after each batch: 8 of 9,
        // then 9 of 9.
        QCOMPARE(progress, (QList<QPair<int, int>>{{8, 9}, {9, 9}}));
        QList<int> batchSizes;
        for (const SimRequest &r : lan.terminal.requests()) {
            if (r.command == 0x73)
                batchSizes << static_cast<quint8>(r.payload[0]);
        }
        QCOMPARE(batchSizes, (QList<int>{8, 1}));
        const TerminalState state = lan.terminal.state();
        QCOMPARE(state.users.size(), 9);
        // The stored password keeps its leading zeros, and employee 2 keeps its card along with an
        // empty password.
        QCOMPARE(state.users.at(0).password, QStringLiteral("0042"));
        QCOMPARE(state.users.at(1).cardNumber, QStringLiteral("123456"));
        QCOMPARE(state.users.at(1).password, QString());

        progress.clear();
        QVERIFY(bench.module.UploadUsers(&lan.device, 5)); // one employee only
        QCOMPARE(progress, (QList<QPair<int, int>>{{1, 1}}));
    }

    void uploadRefusesAPasswordTheTerminalCannotKeep()
    {
        DeviceBench bench;
        LanTerminal lan;
        exec(QStringLiteral("insert into userinfo (usercode,name,pwd) values (1,'Ann','12ab')"));
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,1)"));
        QVERIFY(bench.module.OpenComm(&lan.device));
        // The password 12ab is not a number, so the upload fails before any employee reaches the
        // terminal.
        QVERIFY(!bench.module.UploadUsers(&lan.device, 0));
        QCOMPARE(lan.terminal.state().users.size(), 0);
    }

    void downloadKeepsExistingNames()
    {
        DeviceBench bench;
        G_CompanyName = QStringLiteral("Morla");
        QVERIFY(G_LoadDepartments());
        LanTerminal lan;
        TerminalState state = lan.terminal.state();
        auto user = [](qint64 code, const QString &name, const QString &pwd) {
            UserRecord u;
            u.userCode = code;
            u.name = name;
            u.password = pwd;
            u.groupId = 2;
            return u;
        };
        state.users = {user(1, QStringLiteral("Terminal Ann"), QStringLiteral("007")), user(2, QStringLiteral("Bob Tee"), QString()),
                       user(3, QStringLiteral("New Cy"), QStringLiteral("999999"))};
        state.templates = {{3, 1, templateOf(1)}, {3, 2, templateOf(2)}};
        lan.terminal.setState(state);
        exec(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann Smith')"));
        exec(QStringLiteral("insert into userinfo (usercode,name) values (2,'')"));
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,42)")); // replaced by the download

        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.DownloadUsers(&lan.device));
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("select usercode,name,pwd,cardnum,finger,groupid from userinfo order by usercode")));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
        // Employee 1 keeps its database name and takes the terminal's password. Employee 2, whose
        // name is empty, takes the terminal's name, and employee 3 is added. The finger value 3 is
        // the mask of fingers 1 and 2 from the terminal's templates.
        QCOMPARE(rows, (QStringList{"1|Ann Smith|007||0|2", "2|Bob Tee|||0|2", "3|New Cy|999999||3|2"}));
        // The download replaces terminal 1's assignments: employee 42 is dropped and the three
        // downloaded employees remain.
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from equser where eqnum=1")), 3);
        QCOMPARE(DeviceBench::count(QStringLiteral("select userfinger from equser where usercode=3")), 3);

        // Mask 0x0003: finger 2 is read before finger 1.
        lan.terminal.clearRequests();
        QVERIFY(bench.module.DownloadFingers(&lan.device));
        QList<int> fingers;
        for (const SimRequest &r : lan.terminal.requests()) {
            if (r.command == 0x44)
                fingers << static_cast<quint8>(r.payload[5]);
        }
        QCOMPARE(fingers, (QList<int>{2, 1}));
        QSqlQuery t(DM->con1());
        QVERIFY(t.exec(QStringLiteral("select fdata from userfinger where usercode=3 and fid=2")));
        QVERIFY(t.next());
        QCOMPARE(t.value(0).toByteArray(), templateOf(2));
    }

    void failedTemplateDownloadKeepsTheOldTemplates()
    {
        DeviceBench bench;
        LanTerminal lan;
        exec(QStringLiteral("insert into equser (eqnum,usercode,userfinger) values (1,7,1)"));
        exec(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (7,1,?)"), {templateOf(9)});
        SimFaults faults;
        faults.failCommand = 0x44;
        lan.terminal.setFaults(faults);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(!bench.module.DownloadFingers(&lan.device));
        // With every 0x44 request failing, employee 7's earlier template stays in place instead of
        // being cleared.
        QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from userfinger where usercode=7")), 1);
    }

    void downloadEndsAtAnEmptyBatch()
    {
        DeviceBench bench;
        LanTerminal lan;
        TerminalState state = lan.terminal.state();
        state.users << UserRecord{};
        lan.terminal.setState(state);
        SimFaults faults;
        faults.emptyBatches = true;
        lan.terminal.setFaults(faults);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(!bench.module.DownloadUsers(&lan.device));
        int batches = 0;
        for (const SimRequest &r : lan.terminal.requests())
            batches += r.command == 0x72 ? 1 : 0;
        // The terminal still holds one employee, yet after one empty 0x72 batch the download stops
        // and reports failure rather than asking again.
        QCOMPARE(batches, 1);
    }

    // Card "-1" is how an employee without a card is kept; it goes out as no card, and
    // only a card the terminal cannot hold stops the upload.
    void cardsOnTheWire_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("onTerminal");
        QTest::newRow("no card") << "" << true << "";
        QTest::newRow("minus one") << "-1" << true << "";
        QTest::newRow("minus one with blanks") << " -1 " << true << "";
        QTest::newRow("a card") << "4000000000" << true << "4000000000";
        // -5 is neither a card number nor the no-card mark, so it refuses the whole upload.
        QTest::newRow("another negative number") << "-5" << false << "";
        QTest::newRow("too large") << "4294967296" << false << "";
    }
    void cardsOnTheWire()
    {
        QFETCH(QString, card);
        QFETCH(bool, sent);
        QFETCH(QString, onTerminal);
        DeviceBench bench;
        LanTerminal lan;
        exec(QStringLiteral("insert into userinfo (usercode,name,cardnum) values (1,'Ann',?)"), {card});
        exec(QStringLiteral("insert into userinfo (usercode,name) values (2,'Bo')"));
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,1)"));
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,2)"));
        QVERIFY(bench.module.OpenComm(&lan.device));
        // Starts at -1, so the check shows that UploadUsers writes the count, including 0 when it
        // refuses.
        int count = -1;
        QCOMPARE(bench.module.UploadUsers(&lan.device, 0, &count), sent);
        QCOMPARE(count, sent ? 2 : 0);
        const TerminalState state = lan.terminal.state();
        // A refused card stops the whole upload: Bo, who has no card, is not sent either.
        QCOMPARE(state.users.size(), sent ? 2 : 0);
        if (sent)
            QCOMPARE(state.users.at(0).cardNumber, onTerminal);
    }

    // A name is cut to its ten UTF-16 units at a whole character: a character outside
    // the basic plane is two units and never split.
    void longNamesCutAtAWholeCharacter()
    {
        DeviceBench bench;
        LanTerminal lan;
        const QString name = QStringLiteral("Ann Lee ") + QStringLiteral("\U0001F600\U0001F600");
        exec(QStringLiteral("insert into userinfo (usercode,name) values (1,?)"), {name});
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,1)"));
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.UploadUsers(&lan.device, 0));
        // Eight units of text plus two 2-unit characters make 12 units; ten units end right after
        // the first of them.
        QCOMPARE(lan.terminal.state().users.at(0).name, QStringLiteral("Ann Lee ") + QStringLiteral("\U0001F600"));
    }

    // Old, repeated or endless replies to user batches never double an employee on a
    // terminal nor count a short download as done; each row ends within a short budget.
    void faultyTerminalNeverDoublesEmployees_data()
    {
        QTest::addColumn<SimFaults>("faults");
        QTest::addColumn<bool>("ok");
        // The first two faults still leave every batch readable, so the download must succeed; the
        // other four leave it short and must fail.
        QTest::newRow("every reply twice") << faultsWith([](SimFaults &f) { f.repeatReplies = true; }) << true;
        QTest::newRow("noise after every reply") << faultsWith([](SimFaults &f) { f.trailingBytes = 5; }) << true;
        QTest::newRow("an old batch before each new one") << faultsWith([](SimFaults &f) { f.staleCommand = 0x72; }) << false;
        QTest::newRow("empty batches") << faultsWith([](SimFaults &f) { f.emptyBatches = true; }) << false;
        QTest::newRow("bytes without a frame") << faultsWith([](SimFaults &f) { f.endlessGarbage = 4096; }) << false;
        QTest::newRow("silent on batches") << faultsWith([](SimFaults &f) { f.silentCommand = 0x72; }) << false;
    }
    void faultyTerminalNeverDoublesEmployees()
    {
        QFETCH(SimFaults, faults);
        QFETCH(bool, ok);
        DeviceBench bench(300);
        LanTerminal lan;
        TerminalState state = lan.terminal.state();
        for (int i = 1; i <= 20; ++i) {
            UserRecord user;
            user.userCode = i;
            user.name = QStringLiteral("E%1").arg(i);
            state.users << user;
        }
        lan.terminal.setState(state);
        // The existing assignment of employee 77 shows whether a failed download touched equser.
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,77)"));
        lan.terminal.setFaults(faults);
        QVERIFY(bench.module.OpenComm(&lan.device));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(bench.module.DownloadUsers(&lan.device), ok);
        // Every row, including endless garbage and silence, must end within three seconds.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        if (ok) {
            QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from equser where eqnum=1")), 20);
            // Repeated replies and trailing noise still give exactly 20 employees, with none
            // doubled.
            QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from userinfo")), 20);
        } else { // the terminal's assignment as it was before
            QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from equser where eqnum=1 and usercode=77")), 1);
            QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from equser")), 1);
            // No employee from a failed download reaches userinfo.
            QCOMPARE(DeviceBench::count(QStringLiteral("select count(*) from userinfo")), 0);
        }
    }

    // A template is a fingerprint: the traffic log shows its length, never its bytes.
    void trafficLogShowsNoTemplate()
    {
        DeviceBench bench;
        G_LogFlags = LogTraffic;
        LanTerminal lan;
        exec(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (4,1,?)"), {templateOf(3)});
        QVERIFY(bench.module.OpenComm(&lan.device));
        QCOMPARE(bench.module.UploadFinger(&lan.device, 4), 1);
        QVERIFY(bench.module.ReadFinger(&lan.device, 4, 1));
        G_LogFlags = 0;
        const QStringList logs = QDir(bench.home.path() + QStringLiteral("Log")).entryList(QDir::Files);
        const QString traffic = QString::fromUtf8(bench.home.readFile(QStringLiteral("Log/") + logs.value(0)));
        // Eight template bytes from the middle, written the way the log prints frames: upper-case
        // hex separated by spaces.
        const QString someTemplateBytes = QString::fromLatin1(templateOf(3).mid(100, 8).toHex(' ').toUpper());
        QVERIFY(!traffic.contains(someTemplateBytes));
        // Two placeholders: one for the template uploaded and one for the template read back.
        QCOMPARE(traffic.count(QStringLiteral("<338 template bytes>")), 2);
        // The upload frame: its length 0x0158 is 344, which is the six bytes for employee code 4
        // and finger 1 plus the 338 template bytes.
        QVERIFY(traffic.contains(QStringLiteral("A5 00 00 00 01 45 01 58 00 00 00 00 04 01 <338 template bytes> ")));
    }

    void templatesUploadedAndUserDeleted()
    {
        DeviceBench bench;
        LanTerminal lan;
        exec(QStringLiteral("insert into userinfo (usercode,name) values (4,'Dee')"));
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,4)"));
        exec(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (4,1,?)"), {templateOf(4)});
        exec(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (4,2,?)"), {templateOf(5)});
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.UploadUsers(&lan.device, 4));
        // UploadFinger returns how many templates it sent, here the two rows stored for employee
        // 4.
        QCOMPARE(bench.module.UploadFinger(&lan.device, 4), 2);
        QCOMPARE(lan.terminal.state().templates.size(), 2);
        // The second template on the terminal is finger 2's, built from seed 5.
        QCOMPARE(lan.terminal.state().templates.at(1).data, templateOf(5));
        QVERIFY(bench.module.UploadAllFingers(&lan.device));
        QVERIFY(bench.module.DeleteUser(&lan.device, 4));
        QCOMPARE(lan.terminal.state().users.size(), 0);
        // The delete request carries employee code 4 in five bytes, followed by FF.
        QCOMPARE(lan.terminal.requests().last().payload, QByteArray("\x00\x00\x00\x00\x04\xFF", 6));
    }

    void trafficLogHidesPasswordsAndCards()
    {
        DeviceBench bench;
        G_LogFlags = LogTraffic;
        LanTerminal lan;
        exec(QStringLiteral("insert into userinfo (usercode,name,pwd,cardnum) values (1,'Ann','4321','11259375')"));
        exec(QStringLiteral("insert into equser (eqnum,usercode) values (1,1)"));
        QVERIFY(bench.module.OpenComm(&lan.device));
        QVERIFY(bench.module.UploadUsers(&lan.device, 0));
        QVERIFY(bench.module.DownloadUsers(&lan.device));
        G_LogFlags = 0;
        const QStringList logs = QDir(bench.home.path() + QStringLiteral("Log")).entryList(QDir::Files);
        const QString traffic = QString::fromUtf8(bench.home.readFile(QStringLiteral("Log/") + logs.value(0)));
        // 4321 with four digits is 40 10 E1 on the wire; card 11259375 is 00 AB CD EF.
        QVERIFY(!traffic.contains(QStringLiteral("40 10 E1")));
        QVERIFY(!traffic.contains(QStringLiteral("AB CD EF")));
        // The user frame still appears, but after code 1 the password and card bytes are written
        // as zeros.
        QVERIFY(traffic.contains(QStringLiteral("00 00 00 00 01 00 00 00 00 00 00 00")));
    }
};

QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
