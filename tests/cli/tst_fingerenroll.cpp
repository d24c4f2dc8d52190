/*
 * Runs "punchctl finger enroll" against the scanner library that StandInScanner installs in the
 * test folder, scripted to report two presses of one finger, and checks the exit status, both
 * output streams and the fingerprint rows afterwards. Each case starts with employee 1 holding fid
 * 2, recorded from finger 3, and fid 7, holding bytes that match no scanner finger. Rows are read
 * back by matching their data against scanner.record(k), so a result such as "1:4" means fid 1
 * holds finger 4.
 */
#include "dm.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "standinscanner.h"
#include "testhome.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {

// Two presses of one finger of the stand-in.
QString twoPresses(int finger)
{
    return QStringLiteral("attached\nlift\nfinger %1 for 2 polls\nlift\nfinger %1 for 2 polls\nlift\n").arg(finger);
}

} // namespace

class TestFingerEnroll : public QObject
{
    Q_OBJECT

private slots:
    void enroll_data()
    {
        QTest::addColumn<bool>("library");
        QTest::addColumn<int>("finger"); // pressed twice
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QStringList>("rows"); // fid:finger of the stand-in afterwards; finger 0: the terminal's bytes
        const QStringList first{"--employee", "1", "--fid", "1", "--polls", "30"};
        // This is what the database holds when nothing is enrolled.
        const QStringList stored{"2:3", "7:0"};
        // Finger 4 differs from fid 2's finger 3 and is stored as fid 1; fid 7 is no longer among
        // the rows afterwards.
        QTest::newRow("enrolled beside fingerprint 2")
            << true << 4 << QStringList{"--employee", "1", "--fid", "1"} << 0
            << "finger not connected\nfinger connected\nPlease press your finger...\nLeave your finger\n"
               "Please press your finger again...\nLeave your finger\nSuccess\nStored fingerprint 1 of employee 1\n"
            << "" << QStringList{"1:4", "2:3"};
        // Pressing finger 3 again is refused; with --polls 20 the error names 20 polls.
        QTest::newRow("same finger as fingerprint 2") << true << 3 << QStringList{"--employee", "1", "--fid", "1", "--polls", "20"} << 1
                                                      << "Finger has already\n" << "no fingerprint was enrolled within 20 polls" << stored;
        QTest::newRow("no scanner library") << false << 4 << first << 1 << "finger not connected\nlibMrvScanner.so does not exist!\n"
                                            << "libMrvScanner.so does not exist" << stored;
        QTest::newRow("no such employee") << true << 4 << QStringList{"--employee", "9", "--fid", "1"} << 1 << "" << "no employee with number 9" << stored;
        // Only fids 1 and 2 are accepted; 3 is a usage error with status 2.
        QTest::newRow("finger number out of range") << true << 4 << QStringList{"--employee", "1", "--fid", "3"} << 2 << "" << "--fid needs 1 or 2" << stored;
    }
    void enroll()
    {
        QFETCH(bool, library);
        QFETCH(int, finger);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, rows);
        TestHome home;
        StandInScanner scanner(home.path());
        QVERIFY(scanner.install());
        // These bytes match no finger record, so they read back as finger 0.
        const QByteArray terminalBytes(338, '\x55');
        {
            // The block is scoped so that the test's TDM is gone before punchctl runs.
            TDM dm;
            QVERIFY(home.createAndConnect());
            execSql(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann')"));
            QSqlQuery q(DM->con1());
            QVERIFY(q.prepare(QStringLiteral("insert into userfinger (usercode,fid,fdata) values (1,?,?)")));
            for (const auto &[fid, data] : {std::pair{2, scanner.record(3)}, std::pair{7, terminalBytes}}) {
                q.addBindValue(fid);
                q.addBindValue(data);
                QVERIFY(q.exec());
            }
        }
        // Deleting the installed library file gives the case with no library.
        if (!library)
            QVERIFY(QFile::remove(scanner.libraryPath()));
        scanner.script(twoPresses(finger));

        QProcess punchctl;
        punchctl.start(QStringLiteral(PUNCHCTL_PATH), QStringList{"--home", home.path(), "finger", "enroll"} + arguments);
        QVERIFY(punchctl.waitForFinished(60000));
        const QString said = QString::fromUtf8(punchctl.readAllStandardOutput());
        const QString complaint = QString::fromUtf8(punchctl.readAllStandardError());
        QCOMPARE(punchctl.exitCode(), status);
        // On success, or on a refusal before any status line, the whole output must match.
        if (status == 0 || out.isEmpty())
            QCOMPARE(said, out);
        else // the statuses up to the refusal
            QVERIFY2(said.endsWith(out), qPrintable(said));
        QVERIFY2(complaint.contains(err), qPrintable(complaint));

        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("select fid,fdata from userfinger where usercode=1 order by fid")));
        QStringList found;
        while (q.next()) {
            const QByteArray data = q.value(1).toByteArray();
            // Terminal bytes give 0; otherwise the first of fingers 1 to 6 whose record matches,
            // or else -1. For example, fid 2 holds record(3) and reads "2:3".
            int pressed = data == terminalBytes ? 0 : -1;
            for (int k = 1; k <= 6 && pressed < 0; ++k)
                pressed = data == scanner.record(k) ? k : -1;
            found << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(pressed);
        }
        QCOMPARE(found, rows);
    }
};

QTEST_GUILESS_MAIN(TestFingerEnroll)
#include "tst_fingerenroll.moc"
