#include "bytefields.h"
#include "dm.h"
#include "dmdevice.h"
#include "refusals.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray be(quint64 value, int count)
{
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

QByteArray punch(qint64 user, quint32 seconds, quint8 type, quint32 work)
{
    return be(user, 5) + be(seconds, 4) + be(9, 1) + be(type, 1) + be(work, 3);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct DiskBench
{
    DiskBench() { QVERIFY(home.createAndConnect()); }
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
        writeFile(bench.root() + QStringLiteral("morla-c/207BAK.KQ"), be(2, 3) + punch(5, 3600, 0x81, 0x010203) + punch(6, 0, 0x00, 0) + "xy");
        writeFile(bench.root() + QStringLiteral("207/bak.kq"), be(1, 3) + punch(5, 7200, 0x01, 4));
        writeFile(bench.root() + QStringLiteral("12345678901/bak.kq"), be(1, 3) + punch(9, 0, 0, 0)); // name too long
        QStringList files;
        TDMdevice::ListDiskFiles(bench.root(), files, 0, QStringLiteral("kq"));
        TDMdevice::ListDiskFiles(bench.root(), files, 1, QStringLiteral("kq"));
        QCOMPARE(files, (QStringList{bench.root() + QStringLiteral("morla-c/207BAK.KQ"), bench.root() + QStringLiteral("207/bak.kq")}));
        for (const QString &file : files)
            QVERIFY(bench.module.ImportRecordsFromDisk(file));
        QCOMPARE(queryRows(QStringLiteral("select Userid,CheckTime,CheckType,OpenDoorFlag,WorkCode,BackCode,Sensorid from Checkinout order by id")),
                 (QStringList{"5|2000-01-02 01:00:00|1|1|66051|9|207", "6|2000-01-02 00:00:00|0|0|0|9|207",
                              "5|2000-01-02 02:00:00|1|0|4|9|0"}));
        QVERIFY(QFile::exists(bench.home.path() + QStringLiteral("Temp/usbkq")));
        DownloadTally tally;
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
        writeFile(file, be(4, 3) + punch(5, 60, 0x01, 0) + punch(5, 60, 0x81, 0) + punch(5, 60, 0x01, 7) + punch(5, 60, 0x01, 0));
        DownloadTally tally;
        QVERIFY(bench.module.ImportRecordsFromDisk(file, &tally));
        QCOMPARE(tally.stored, 3);
        QCOMPARE(tally.alreadyThere, 1);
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
        const QByteArray name82 = QByteArray("J\xC3\xB6rg").leftJustified(64, '\0');
        QTest::newRow("82 bytes after a 6-byte header") << "MORLA-C/YG"
                                                        << QByteArray("\xA5\x01\x25", 3) + be(1, 3) + be(41, 5) + be(123, 3) + be(0xFFFFFFFF, 4) + name82
                                                               + be(2, 1) + be(3, 1) + be(0xFC, 1) + be(0, 2) + be(0xC0, 1)
                                                        << "41|Jörg|123||2|3|252|192|0|0";
        QByteArray name39;
        G_TextToBytes(QStringLiteral("Zoë"), name39, 0, 0);
        QTest::newRow("39 bytes in a numbered folder") << "5/BAK.YG5"
                                                       << be(1, 3) + be(42, 5) + be(0xFFFFFFFF, 4) + be(777, 4) + name39.leftJustified(20, '\0')
                                                              + be(1, 1) + be(0, 1) + be(0, 1) + be(0, 2) + be(0x40, 1)
                                                       << "42|Zoë||777|1|0|0|64|0|0";
        QTest::newRow("28 bytes, a full name") << "5/bak.yg2"
                                               << be(1, 3) + be(43, 5) + be(0xFFFFFF, 3) + be(0xFFFFFFFF, 4) + QByteArray("ABCDEFGHIJ") + be(0, 1)
                                                      + be(0, 1) + be(0xF9, 1) + be(0, 2) + be(0x40, 1)
                                               << "43|ABCDEFGHIJ|||0|0|249|64|0|0";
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
        OtherConnectionHolding reader(bench.home.databasePath(), OtherConnectionHolding::Reading);
        const bool imported = file.endsWith(QLatin1String("YG")) ? bench.module.ImportUsersFromDisk(bench.root() + file)
                                                                  : bench.module.ImportFingersFromDisk(bench.root() + file);
        QVERIFY(!imported);
        reader.release();
        QCOMPARE(databaseSnapshot(), before);
    }

    void exportWritesThreeUserFilesAndThreeTemplateFiles()
    {
        DiskBench bench;
        QVERIFY(!bench.module.ExportUsersToDisk(bench.root())); // nothing to write
        QVERIFY(!QFile::exists(bench.root() + QStringLiteral("bak.yg5")));
        const QString longName = QStringLiteral("Maximiliana Ottilie Schönhause");
        QCOMPARE(longName.size(), 30);
        QSqlQuery q(DM->con1());
        q.prepare(QStringLiteral("insert into userinfo (usercode,name,pwd,cardnum,deptid,groupid,other) values (?,?,?,?,?,?,?)"));
        for (const QVariant &v : QVariantList{300, longName, QStringLiteral("4567"), QString(), 2, 1, QStringLiteral("3")})
            q.addBindValue(v);
        QVERIFY(q.exec());
        QVERIFY(q.exec(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (300,1,zeroblob(338))")));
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
        QCOMPARE(yg.size(), 6 + 82);
        QCOMPARE(yg5.size(), 3 + 39);
        QCOMPARE(yg2.size(), 3 + 28);
        QCOMPARE(yg.left(6), QByteArray("\xA5\x01\x25\x00\x00\x01", 6));
        QCOMPARE(yg.mid(6 + 8, 4), QByteArray(4, '\xFF')); // no card
        QCOMPARE(yg5.mid(3 + 9, 4), QByteArray(4, '\xFF'));
        QCOMPARE(yg2.mid(3 + 8, 4), QByteArray(4, '\xFF'));
        QCOMPARE(quint8(yg.at(6 + 81)), quint8(0xC0));
        QCOMPARE(quint8(yg5.at(3 + 38)), quint8(0xC0));
        QCOMPARE(quint8(yg2.at(3 + 27)), quint8(0xC0));
        QCOMPARE(quint8(yg.at(6 + 78)), quint8(0xFC));
        QCOMPARE(quint8(yg2.at(3 + 24)), quint8(0xF9));
        QCOMPARE(G_GetBigEndian(yg5, 3 + 5, 4), 4567ull);
        // The 30-character name, cut three ways.
        QCOMPARE(G_BytesToText(yg5, 3 + 13, 10, 0), longName.left(10));
        QCOMPARE(G_BytesToText(yg2, 3 + 12, 10, 4), longName.left(10));
        QCOMPARE(G_BytesToText(yg, 6 + 12, 64, 5), longName);
        const QByteArray zw = read(QStringLiteral("MORLA-C/zw"));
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
        QVERIFY(bench.module.ExportUsersToDisk(bench.root()));
        QFile file(bench.root() + QStringLiteral("MORLA-C/YG"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(G_BytesToText(bytes, 6 + 12, 64, 5), QString(31, QChar(0x00F6))); // 62 bytes, then the NUL
    }
};

QTEST_GUILESS_MAIN(TestDisk)
#include "tst_disk.moc"
