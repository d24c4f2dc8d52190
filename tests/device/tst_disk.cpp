/*
 * Tests the device module's import and export of the files a terminal's drive holds: punch
 * records, employees in three record sizes, and fingerprint templates. Each case builds a fresh
 * program folder and a temporary directory as the drive's root, writes big-endian files with small
 * helpers, runs ListDiskFiles or an Import/Export method, and reads back database rows or file
 * bytes. Other cases check that an import is all or nothing when a row or commit is refused, that
 * links and pipes on the drive are skipped, and that a drive that fills up keeps the files of the
 * previous export.
 */
#include "bytefields.h"
#include "dm.h"
#include "dmdevice.h"
#include "refusals.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include "language.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Writes the low count bytes of value, most significant first; be(0x010203, 3) gives 01 02 03, and
// any higher bits are dropped.
QByteArray be(quint64 value, int count)
{
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// One 14-byte punch: a 5-byte user, 4-byte seconds, a constant 9 (read back as BackCode), a 1-byte
// type and a 3-byte work code. Seconds count from 2000-01-02 00:00:00, so 3600 is stored as
// 01:00:00.
QByteArray punch(qint64 user, quint32 seconds, quint8 type, quint32 work)
{
    return be(user, 5) + be(seconds, 4) + be(9, 1) + be(type, 1) + be(work, 3);
}

// Parent folders are made first, since the numbered and fixed folders do not exist yet on a new
// drive.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as an empty array, so a byte comparison fails instead of erroring.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds employees with consecutive usercodes from firstNumber, all with the same name and an empty
// card.
void addEmployees(int count, const QString &name = QStringLiteral("Employee"), int firstNumber = 1001)
{
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("insert into userinfo (usercode,name,cardnum) values (?,?,'')"));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(firstNumber + i);
        q.addBindValue(name);
        QVERIFY(q.exec());
    }
}

// Files of this process may not grow beyond `bytes` while it lives, as on a full drive.
class FullDrive
{
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails instead of
    // ending the test process. Only the soft limit changes, and the destructor puts back both
    // limits as read.
    explicit FullDrive(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDrive() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

struct DiskBench
{
    // The body runs after every member is built, so the database is created and connected once dm
    // and module exist. The drive folder is the last member and so is removed first.
    DiskBench() { QVERIFY(home.createAndConnect()); }
    // The root ends in a slash, so drive-relative paths are appended to it directly.
    QString root() const { return drive.path() + QLatin1Char('/'); }
    TestHome home;
    TDM dm;
    TDMdevice module;
    QTemporaryDir drive;
};

} // namespace

class TestDisk : public QObject
{
    Q_OBJECT

private slots:
    void punchFilesOfBothPasses()
    {
        DiskBench bench;
        // The count is 2, so the trailing "xy" is never read as a punch. Type 0x81 ends up as
        // CheckType 1 with OpenDoorFlag 1, and work 0x010203 is stored as 66051.
        writeFile(bench.root() + QStringLiteral("morla-c/207BAK.KQ"), be(2, 3) + punch(5, 3600, 0x81, 0x010203) + punch(6, 0, 0x00, 0) + "xy");
        writeFile(bench.root() + QStringLiteral("207/bak.kq"), be(1, 3) + punch(5, 7200, 0x01, 4));
        // An 11-digit folder name is not taken as a numbered folder, so this file is never listed.
        writeFile(bench.root() + QStringLiteral("12345678901/bak.kq"), be(1, 3) + punch(9, 0, 0, 0)); // name too long
        QStringList files;
        // Both passes append to one list; in the expected order the fixed folder's file comes
        // before the numbered folder's file. Folder and file names match regardless of case.
        TDMdevice::ListDiskFiles(bench.root(), files, 0, QStringLiteral("kq"));
        TDMdevice::ListDiskFiles(bench.root(), files, 1, QStringLiteral("kq"));
        QCOMPARE(files, (QStringList{bench.root() + QStringLiteral("morla-c/207BAK.KQ"), bench.root() + QStringLiteral("207/bak.kq")}));
        for (const QString &file : files)
            QVERIFY(bench.module.ImportRecordsFromDisk(file));
        // Sensorid is 207, the number in the name of the fixed folder's file; the numbered
        // folder's file gives 0.
        QCOMPARE(queryRows(QStringLiteral("select Userid,CheckTime,CheckType,OpenDoorFlag,WorkCode,BackCode,Sensorid from Checkinout order by id")),
                 (QStringList{"5|2000-01-02 01:00:00|1|1|66051|9|207", "6|2000-01-02 00:00:00|0|0|0|9|207",
                              "5|2000-01-02 02:00:00|1|0|4|9|0"}));
        // The import leaves Temp/usbkq in the program folder.
        QVERIFY(QFile::exists(bench.home.path() + QStringLiteral("Temp/usbkq")));
        DownloadTally tally;
        // Both punches of that file match stored rows, so none is added.
        QVERIFY(bench.module.ImportRecordsFromDisk(files.first(), &tally)); // again: already there
        QCOMPARE(tally.alreadyThere, 2);
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{"3"});
    }

    void recordsOfOneSecondFromADrive()
    {
        DiskBench bench;
        // The drive format keeps the open-door bit apart from the check type: a record that
        // differs only there is still another record.
        const QString file = bench.root() + QStringLiteral("MORLA-C/3BAK.KQ");
        // All four punches have the same user and second. They differ only in the door bit or the
        // work code, except the fourth, which repeats the first, so the first import stores 3 and
        // finds 1 already there.
        writeFile(file, be(4, 3) + punch(5, 60, 0x01, 0) + punch(5, 60, 0x81, 0) + punch(5, 60, 0x01, 7) + punch(5, 60, 0x01, 0));
        DownloadTally tally;
        QVERIFY(bench.module.ImportRecordsFromDisk(file, &tally));
        QCOMPARE(tally.stored, 3);
        QCOMPARE(tally.alreadyThere, 1);
        // The tally is reset for each import: the second run stores 0 and finds all 4.
        QVERIFY(bench.module.ImportRecordsFromDisk(file, &tally));
        QCOMPARE(tally.stored, 0);
        QCOMPARE(tally.alreadyThere, 4);
        QCOMPARE(queryRows(QStringLiteral("select CheckType,OpenDoorFlag,WorkCode from Checkinout order by id")),
                 (QStringList{"1|0|0", "1|1|0", "1|0|7"}));
    }

    void userFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("row");
        // The 82-byte format holds a UTF-8 name in a 64-byte field padded with NULs.
        const QByteArray name82 = QByteArray("J\xC3\xB6rg").leftJustified(64, '\0');
        // The password 123 comes from 3 bytes, and a card of four FF bytes is read as an empty
        // cardnum. Attendance type 0xFC is stored as 252 and the last byte 0xC0 as other 192.
        QTest::newRow("82 bytes after a 6-byte header") << "MORLA-C/YG"
                                                        << QByteArray("\xA5\x01\x25", 3) + be(1, 3) + be(41, 5) + be(123, 3) + be(0xFFFFFFFF, 4) + name82
                                                               + be(2, 1) + be(3, 1) + be(0xFC, 1) + be(0, 2) + be(0xC0, 1)
                                                        << "41|Jörg|123||2|3|252|192|0|0";
        QByteArray name39;
        // The name bytes come from G_TextToBytes, the converter the module uses, and are padded to
        // this format's 20-byte name field.
        G_TextToBytes(QStringLiteral("Zoë"), name39, 0, 0);
        // Here the 4-byte password field is all FF and reads as empty, while the card 777 is kept.
        QTest::newRow("39 bytes in a numbered folder") << "5/BAK.YG5"
                                                       << be(1, 3) + be(42, 5) + be(0xFFFFFFFF, 4) + be(777, 4) + name39.leftJustified(20, '\0')
                                                              + be(1, 1) + be(0, 1) + be(0, 1) + be(0, 2) + be(0x40, 1)
                                                       << "42|Zoë||777|1|0|0|64|0|0";
        // The name fills its 10 bytes with no NUL after it and is still read whole; the all-FF
        // password and card read as empty.
        QTest::newRow("28 bytes, a full name") << "5/bak.yg2"
                                               << be(1, 3) + be(43, 5) + be(0xFFFFFF, 3) + be(0xFFFFFFFF, 4) + QByteArray("ABCDEFGHIJ") + be(0, 1)
                                                      + be(0, 1) + be(0xF9, 1) + be(0, 2) + be(0x40, 1)
                                               << "43|ABCDEFGHIJ|||0|0|249|64|0|0";
        // An all-zero name field gives the employee its code as its name (44|44).
        QTest::newRow("no name takes the number") << "MORLA-C/YG"
                                                  << QByteArray("\xA5\x01\x25", 3) + be(1, 3) + be(44, 5) + be(0xFFFFFF, 3) + be(0xFFFFFFFF, 4)
                                                         + QByteArray(64, '\0') + QByteArray(6, '\0')
                                                  << "44|44|||0|0|0|0|0|0";
    }
    void userFormats()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, row);
        DiskBench bench;
        writeFile(bench.root() + file, bytes);
        QVERIFY(bench.module.ImportUsersFromDisk(bench.root() + file));
        QCOMPARE(queryRows(QStringLiteral("select usercode,name,pwd,cardnum,deptid,groupid,atttype,other,finger,hpwd from userinfo")),
                 QStringList{row});
    }

    void templatesOfOneEmployeeKeptBoth()
    {
        DiskBench bench;
        const QByteArray t1(338, '\x11');
        const QByteArray t2(338, '\x22');
        // Two records of employee 8, for fingers 1 and 2, each 5 + 1 + 338 bytes; the trailing
        // "part" is too short for a record and is ignored.
        writeFile(bench.root() + QStringLiteral("MORLA-C/zw"), be(2, 3) + be(8, 5) + be(1, 1) + t1 + be(8, 5) + be(2, 1) + t2 + "part");
        QStringList files;
        TDMdevice::ListDiskFiles(bench.root(), files, 0, QStringLiteral("zw"));
        QCOMPARE(files.size(), 1);
        QVERIFY(bench.module.ImportFingersFromDisk(files.first()));
        QVERIFY(bench.module.ImportFingersFromDisk(files.first())); // replaced, not doubled
        QCOMPARE(queryRows(QStringLiteral("select usercode,fid,length(fdata) from userfinger order by fid")), (QStringList{"8|1|338", "8|2|338"}));
    }

    // An import whose rows cannot be made safe on disk reports failure and leaves nothing.
    void importWhoseCommitIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("employees") << "MORLA-C/YG"
                                   << QByteArray("\xA5\x01\x25", 3) + be(1, 3) + be(44, 5) + be(0xFFFFFF, 3) + be(0xFFFFFFFF, 4)
                                          + QByteArray("Eve").leftJustified(64, '\0') + QByteArray(6, '\0');
        QTest::newRow("templates") << "MORLA-C/zw" << be(1, 3) + be(8, 5) + be(1, 1) + QByteArray(338, '\x11');
    }
    void importWhoseCommitIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        DiskBench bench;
        writeFile(bench.root() + file, bytes);
        const QStringList before = databaseSnapshot();
        // Over SQLite another program's reading keeps the commit from going through.
        std::optional<OtherConnectionHolding> reader;
        // Under PostgreSQL the same failure comes from refusing commits after inserts into either
        // table these imports write.
        if (TestEngine::postgres()) {
            refuseCommitsAfterInsertInto(QStringLiteral("userinfo"));
            refuseCommitsAfterInsertInto(QStringLiteral("userfinger"));
        } else {
            reader.emplace(bench.home.databasePath(), OtherConnectionHolding::Reading);
        }
        // Files ending in YG go to the employee import; the templates file goes to the fingerprint
        // import.
        const bool imported = file.endsWith(QLatin1String("YG")) ? bench.module.ImportUsersFromDisk(bench.root() + file)
                                                                  : bench.module.ImportFingersFromDisk(bench.root() + file);
        QVERIFY(!imported);
        // The reader is released before the snapshot so that reading the database is not blocked.
        reader.reset();
        QCOMPARE(databaseSnapshot(), before);
    }

    void exportWritesThreeUserFilesAndThreeTemplateFiles()
    {
        DiskBench bench;
        // With no employees the export reports failure and writes no file.
        QVERIFY(!bench.module.ExportUsersToDisk(bench.root())); // nothing to write
        QVERIFY(!QFile::exists(bench.root() + QStringLiteral("bak.yg5")));
        const QString longName = QStringLiteral("Maximiliana Ottilie Schönhause");
        // Exactly 30 characters: the 39- and 28-byte records keep the first 10, while the 82-byte
        // record keeps all of them.
        QCOMPARE(longName.size(), 30);
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into userinfo (usercode,name,pwd,cardnum,deptid,groupid,other) values (?,?,?,?,?,?,?)"));
        for (const QVariant &v : QVariantList{300, longName, QStringLiteral("4567"), QString(), 2, 1, QStringLiteral("3")})
            q.addBindValue(v);
        QVERIFY(q.exec());
        // 676 hex zeros make a 338-byte template of zero bytes.
        QVERIFY(q.exec(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (300,1,%1)").arg(blobLiteral(QString(338 * 2, QLatin1Char('0'))))));
        QVERIFY(bench.module.ExportUsersToDisk(bench.root()));
        QVERIFY(bench.module.ExportFingersToDisk(bench.root()));

        auto read = [&](const QString &name) {
            QFile file(bench.root() + name);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        const QByteArray yg = read(QStringLiteral("MORLA-C/YG"));
        const QByteArray yg5 = read(QStringLiteral("bak.yg5"));
        const QByteArray yg2 = read(QStringLiteral("bak.yg2"));
        // The fixed folder's file has a 6-byte header and the other two a 3-byte one; each holds
        // the single employee's record.
        QCOMPARE(yg.size(), 6 + 82);
        QCOMPARE(yg5.size(), 3 + 39);
        QCOMPARE(yg2.size(), 3 + 28);
        // The header ends in the record count 1, written in three bytes as in the import cases.
        QCOMPARE(yg.left(6), QByteArray("\xA5\x01\x25\x00\x00\x01", 6));
        // The card starts at offset 8 in the 82- and 28-byte records and at 9 in the 39-byte one;
        // no card is written as four FF bytes.
        QCOMPARE(yg.mid(6 + 8, 4), QByteArray(4, '\xFF')); // no card
        QCOMPARE(yg5.mid(3 + 9, 4), QByteArray(4, '\xFF'));
        QCOMPARE(yg2.mid(3 + 8, 4), QByteArray(4, '\xFF'));
        // The last byte of the record is the same in all three formats.
        QCOMPARE(quint8(yg.at(6 + 81)), quint8(0xC0));
        QCOMPARE(quint8(yg5.at(3 + 38)), quint8(0xC0));
        QCOMPARE(quint8(yg2.at(3 + 27)), quint8(0xC0));
        // The attendance-type byte differs by format even though the employee row sets no type.
        QCOMPARE(quint8(yg.at(6 + 78)), quint8(0xFC));
        QCOMPARE(quint8(yg2.at(3 + 24)), quint8(0xF9));
        // The password 4567 is written as a 4-byte big-endian number at offset 5 of the 39-byte
        // record.
        QCOMPARE(G_GetBigEndian(yg5, 3 + 5, 4), 4567ull);
        // The 30-character name, cut three ways.
        QCOMPARE(G_BytesToText(yg5, 3 + 13, 10, 0), longName.left(10));
        QCOMPARE(G_BytesToText(yg2, 3 + 12, 10, 4), longName.left(10));
        QCOMPARE(G_BytesToText(yg, 6 + 12, 64, 5), longName);
        const QByteArray zw = read(QStringLiteral("MORLA-C/zw"));
        // One template record is 5 + 1 + 338 = 344 bytes after the 3-byte count, and both bak
        // copies match it byte for byte.
        QCOMPARE(zw.size(), 3 + 344);
        QCOMPARE(read(QStringLiteral("bak.zw")), zw);
        QCOMPARE(read(QStringLiteral("bak.zw2")), zw);
    }

    void longUtf8NameCutAtAWholeCharacter()
    {
        DiskBench bench;
        const QString name = QString(40, QChar(0x00F6)); // 80 bytes of UTF-8
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into userinfo (usercode,name) values (1,?)"));
        q.addBindValue(name);
        QVERIFY(q.exec());
        // The 64-byte field keeps at most 63 bytes before its NUL. Each ö takes 2 bytes, so a 32nd
        // would end at byte 64 and the name stops at 31.
        QVERIFY(bench.module.ExportUsersToDisk(bench.root()));
        QFile file(bench.root() + QStringLiteral("MORLA-C/YG"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(G_BytesToText(bytes, 6 + 12, 64, 5), QString(31, QChar(0x00F6))); // 62 bytes, then the NUL
    }

    // Entries of a drive that are not plain files inside it are named and never read: a
    // link could make the import read (and a later export write back) a file of the PC,
    // a pipe would block the import for ever.
    void hostileEntriesAreNeverRead_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("skippedPath");
        QTest::newRow("a link to a local file") << "link" << "MORLA-C/1BAK.KQ";
        QTest::newRow("a pipe") << "fifo" << "MORLA-C/2BAK.KQ";
        QTest::newRow("the drive's folder is a link") << "folderlink" << "MORLA-C";
        QTest::newRow("a numbered folder is a link") << "numberlink" << "7";
        QTest::newRow("a link in a numbered folder") << "innerlink" << "8/bak.kq";
    }
    void hostileEntriesAreNeverRead()
    {
        QFETCH(QString, entry);
        QFETCH(QString, skippedPath);
        DiskBench bench;
        // A file of the PC that holds punches the drive must not get at.
        const QString local = bench.home.path() + QStringLiteral("secret/3BAK.KQ");
        // Any row for user 66 would show that the import reached this file outside the drive.
        writeFile(local, be(1, 3) + punch(66, 60, 0, 0));
        // A plain file in the fixed folder gives user 5, so the import still works next to the
        // hostile entry.
        writeFile(bench.root() + QStringLiteral("MORLA-C/0BAK.KQ"), be(1, 3) + punch(5, 60, 0, 0)); // a plain one
        const QString target = bench.root() + skippedPath;
        QDir().mkpath(QFileInfo(target).path());
        // Link cases point at the local file and the folder cases at its folder. For folderlink
        // the real fixed folder is removed first, so the link takes its place.
        if (entry == QLatin1String("link") || entry == QLatin1String("innerlink")) {
            QVERIFY(QFile::link(local, target));
        } else if (entry == QLatin1String("fifo")) {
            QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else {
            if (entry == QLatin1String("folderlink"))
                QVERIFY(QDir(bench.root() + QStringLiteral("MORLA-C")).removeRecursively());
            QVERIFY(QFile::link(QFileInfo(local).path(), target));
        }
        QStringList files;
        QStringList skipped;
        QElapsedTimer clock;
        clock.start();
        // Both passes share one skipped list, which must end up holding only the hostile entry.
        for (int pass = 0; pass < 2; ++pass)
            TDMdevice::ListDiskFiles(bench.root(), files, pass, QStringLiteral("kq"), &skipped);
        QCOMPARE(skipped, QStringList{target});
        for (const QString &file : std::as_const(files))
            QVERIFY(bench.module.ImportRecordsFromDisk(file));
        // Finishing within three seconds shows that the pipe was never opened for reading.
        QVERIFY(clock.elapsed() < 3000);
        // When the fixed folder is a link, the only plain punch file went with the removed folder,
        // so nothing is imported.
        QCOMPARE(queryRows(QStringLiteral("select Userid from Checkinout")), entry == QLatin1String("folderlink") ? QStringList() : QStringList{"5"});
        // Named directly, a link or a pipe is refused as well.
        if (!entry.contains(QLatin1String("folder")) && !entry.contains(QLatin1String("number")))
            QVERIFY(!bench.module.ImportRecordsFromDisk(target));
        // User 66 must be absent in every case, including the direct imports above.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout where Userid = 66")), QStringList{"0"});
    }

    // An export never writes through a link on the drive: the link is replaced by a file.
    void exportReplacesALinkInsteadOfWritingThroughIt()
    {
        DiskBench bench;
        addEmployees(1);
        const QString local = bench.home.path() + QStringLiteral("notes.txt");
        writeFile(local, "keep me");
        QDir().mkpath(bench.root() + QStringLiteral("MORLA-C"));
        // The fixed folder's employee file is a link to a local file that must not change.
        QVERIFY(QFile::link(local, bench.root() + QStringLiteral("MORLA-C/YG")));
        QVERIFY(bench.module.ExportUsersToDisk(bench.root()));
        QCOMPARE(readBytes(local), QByteArray("keep me"));
        // The link itself is gone and a real 88-byte file holding one employee stands in its
        // place.
        QVERIFY(!QFileInfo(bench.root() + QStringLiteral("MORLA-C/YG")).isSymLink());
        QCOMPARE(readBytes(bench.root() + QStringLiteral("MORLA-C/YG")).size(), 6 + 82);
    }

    // A row the database refuses (other than a punch stored already) fails the file: none
    // of its rows is kept and the reason names the file.
    void refusedRowsFailTheImport_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("said");
        QTest::newRow("punches stored already") << "stored" << true << 3 << "";
        QTest::newRow("one punch refused") << "refused" << false << 0 << RefusalText;
        QTest::newRow("another program holds the write lock") << "writer" << false << 0 << "locked";
    }
    void refusedRowsFailTheImport()
    {
        QFETCH(QString, trouble);
        QFETCH(bool, ok);
        QFETCH(int, stored);
        QFETCH(QString, said);
        DiskBench bench;
        const QString file = bench.root() + QStringLiteral("MORLA-C/4BAK.KQ");
        // The file holds three punches, for users 5, 6 and 7.
        writeFile(file, be(3, 3) + punch(5, 60, 0, 0) + punch(6, 60, 0, 0) + punch(7, 60, 0, 0));
        if (trouble == QLatin1String("stored"))
            QVERIFY(bench.module.ImportRecordsFromDisk(file));
        if (trouble == QLatin1String("refused"))
            refuseStatements(QStringLiteral("Checkinout"), QStringLiteral("insert"), QStringLiteral("new.Userid = 6"));
        std::unique_ptr<OtherConnectionHolding> other;
        // The writer case is skipped under PostgreSQL.
        if (trouble == QLatin1String("writer") && TestEngine::postgres())
            QSKIP("a write lock on an SQLite file");
        if (trouble == QLatin1String("writer"))
            other = std::make_unique<OtherConnectionHolding>(bench.home.databasePath(), OtherConnectionHolding::Writing);
        DownloadTally tally;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(bench.module.ImportRecordsFromDisk(file, &tally), ok);
        // Under a held write lock the import must give up within three seconds instead of waiting.
        QVERIFY(clock.elapsed() < 3000);
        other.reset();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{QString::number(stored)});
        if (ok) {
            QCOMPARE(tally.alreadyThere, 3);
            QVERIFY(bench.module.DiskError().isEmpty());
        } else {
            QCOMPARE(tally.stored, 0);
            // The error starts with the file's path and contains the reason: RefusalText, or
            // "locked" for the writer.
            QVERIFY2(bench.module.DiskError().startsWith(file) && bench.module.DiskError().contains(said), qPrintable(bench.module.DiskError()));
        }
    }

    // On a drive that fills up, the export fails and the files of the last good export
    // stay as they were, their headers true to their records.
    void exportToAFullDriveKeepsTheOldFiles()
    {
        DiskBench bench;
        addEmployees(2);
        QVERIFY(bench.module.ExportUsersToDisk(bench.root()));
        // With no templates stored yet, the template export fails.
        QVERIFY(bench.module.ExportFingersToDisk(bench.root()) == false); // no templates yet
        QSqlQuery q(DM->con1());
        QVERIFY(q.prepare(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (1001,1,:fdata)")));
        q.bindValue(QStringLiteral(":fdata"), QByteArray(338, '\0'));
        QVERIFY(q.exec());
        QVERIFY(bench.module.ExportFingersToDisk(bench.root()));
        const QStringList names = {"MORLA-C/YG", "bak.yg5", "bak.yg2", "MORLA-C/zw", "bak.zw", "bak.zw2"};
        QList<QByteArray> before;
        for (const QString &name : names)
            before << readBytes(bench.root() + name);
        // Sixty more employees make the next employee file 6 + 62 × 82 = 5090 bytes, well past the
        // 1024-byte limit below; four more templates grow the template files as well.
        addEmployees(60, QStringLiteral("Late"), 2001);
        QVERIFY(q.prepare(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (1001,:fid,:fdata)")));
        for (int f = 2; f <= 5; ++f) {
            q.bindValue(QStringLiteral(":fid"), f);
            q.bindValue(QStringLiteral(":fdata"), QByteArray(338, '\0'));
            QVERIFY(q.exec());
        }
        {
            // While this object lives, no file of the process may grow past 1024 bytes.
            const FullDrive full(1024);
            QVERIFY(!bench.module.ExportUsersToDisk(bench.root()));
            QVERIFY(!bench.module.DiskError().isEmpty());
            // NothingToExport() is false, so the failure is put down to the drive and not to an
            // empty table.
            QVERIFY(!bench.module.NothingToExport());
            QVERIFY(!bench.module.ExportFingersToDisk(bench.root()));
        }
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(readBytes(bench.root() + names.at(i)), before.at(i));
        // The fixed folder holds only YG and zw, so no temporary file was left beside them.
        QCOMPARE(QDir(bench.root() + QStringLiteral("MORLA-C")).entryList(QDir::Files).size(), 2); // no half-written files left
    }

    // Each name is cut to its field at a whole character, whatever the code page: the
    // records keep their size and the headers their promise.
    void namesFitTheirFields_data()
    {
        QTest::addColumn<int>("pageCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("short28");
        QTest::addColumn<QString>("wide39");
        // Windows-1252 uses one byte per character, so both 10-byte fields keep 10 characters.
        QTest::newRow("Windows-1252") << 0 << QStringLiteral("Mañana Ñoño García") << QStringLiteral("Mañana Ñoñ") << QStringLiteral("Mañana Ñoñ");
        // Code page 936 uses two bytes for each of these characters: the 28-byte record keeps 5 of
        // them, the 39-byte one 10.
        QTest::newRow("two bytes each") << 936 << QStringLiteral("张伟张伟张伟张伟张伟张伟") << QStringLiteral("张伟张伟张")
                                        << QStringLiteral("张伟张伟张伟张伟张伟");
        // "abc" plus three characters is 3 + 6 = 9 bytes; a fourth would need 11, so the short
        // field stops at 9 bytes rather than take half a character.
        QTest::newRow("half a character left over") << 936 << QStringLiteral("abc张伟张伟张伟") << QStringLiteral("abc张伟张")
                                                     << QStringLiteral("abc张伟张伟张伟");
        // The short record shows question marks for the characters, while the wide one keeps the
        // first character whole and drops the second rather than split it.
        QTest::newRow("a pair of surrogates at the end") << 0 << QStringLiteral("Ann Lee \U0001F600\U0001F600") << QStringLiteral("Ann Lee ??")
                                                         << QStringLiteral("Ann Lee \U0001F600");
    }
    void namesFitTheirFields()
    {
        QFETCH(int, pageCode);
        QFETCH(QString, name);
        QFETCH(QString, short28);
        QFETCH(QString, wide39);
        DiskBench bench;
        G_PageCode = pageCode;
        addEmployees(3, name);
        const bool exported = bench.module.ExportUsersToDisk(bench.root());
        const QByteArray yg2 = readBytes(bench.root() + QStringLiteral("bak.yg2"));
        const QByteArray yg5 = readBytes(bench.root() + QStringLiteral("bak.yg5"));
        // The third record starts at 3 + 28 × 2, and its name at offset 12 within it.
        const QString shortName = G_BytesToText(yg2, 3 + 28 * 2 + 12, 10, 4);
        // G_PageCode is put back before any check can end the test, so a failure does not leave it
        // set for later tests.
        G_PageCode = 0;
        QVERIFY(exported);
        QCOMPARE(yg2.size(), 3 + 3 * 28);
        QCOMPARE(yg5.size(), 3 + 3 * 39);
        QCOMPARE(shortName, short28);
        QCOMPARE(G_BytesToText(yg5, 3 + 39 * 2 + 13, 10, 0), wide39);
        // The type byte sits at offset 24 of the third record, so a name overrunning its field
        // would have moved it.
        QCOMPARE(quint8(yg2.at(3 + 28 * 2 + 22 + 2)), quint8(0xF9)); // the attendance type where it belongs
    }

    // Only the path below the drive's root tells the user file's format: a drive mounted
    // at a folder whose name holds "YG2" still has an 82-byte MORLA-C/YG.
    void formatFromThePathBelowTheRoot_data()
    {
        QTest::addColumn<bool>("withRoot");
        QTest::newRow("root given") << true;
        QTest::newRow("the file's own folder") << false;
    }
    void formatFromThePathBelowTheRoot()
    {
        QFETCH(bool, withRoot);
        DiskBench bench;
        // The root's own folder name holds "YG2", which must not make the module read the file as
        // 28-byte records.
        const QString root = bench.root() + QStringLiteral("YG2STICK/");
        const QString file = root + QStringLiteral("MORLA-C/YG");
        writeFile(file, QByteArray("\xA5\x01\x25", 3) + be(1, 3) + be(41, 5) + be(0xFFFFFF, 3) + be(0xFFFFFFFF, 4)
                            + QByteArray("Ida").leftJustified(64, '\0') + be(0, 1) + be(0, 1) + be(0xFC, 1) + be(0, 2) + be(0x40, 1));
        // Either the root is given, or an empty root leaves the module to go by the file's own
        // folder; both ways the 82-byte format must be chosen.
        QVERIFY(bench.module.ImportUsersFromDisk(file, withRoot ? root : QString()));
        QCOMPARE(queryRows(QStringLiteral("select usercode,name from userinfo")), QStringList{"41|Ida"});
    }
};

QTEST_GUILESS_MAIN(TestDisk)
#include "tst_disk.moc"
