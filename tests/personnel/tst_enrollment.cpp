#include "fingerenrollment.h"
#include "language.h"
#include "logs.h"
#include "scannerlibrary.h"
#include "scannerworkspace.h"
#include "settings.h"
#include "standinscanner.h"
#include "testhome.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Status texts are compared exactly with statusText(), so any change in the wording the enrollment
// shows breaks these tests.
const QString NotConnected = QStringLiteral("finger not connected");
const QString Connected = QStringLiteral("finger connected");
const QString Press = QStringLiteral("Please press your finger...");
const QString PressAgain = QStringLiteral("Please press your finger again...");
const QString Mismatch = QStringLiteral("Two finger not match...");
const QString Already = QStringLiteral("Finger has already");
const QString Leave = QStringLiteral("Leave your finger");
const QString Success = QStringLiteral("Success");
// Shown when the scanner library cannot be used, whatever the reason logged in unusableLibrary.
const QString NoLibrary = QStringLiteral("libMrvScanner.so does not exist!");

// "1:3,2:4": fingerprint 1 holds finger 3 of the stand-in, fingerprint 2 finger 4.
QList<QPair<int, int>> fingersOf(const QString &text)
{
    QList<QPair<int, int>> fingers;
    for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        fingers.append({pair.section(QLatin1Char(':'), 0, 0).toInt(), pair.section(QLatin1Char(':'), 1, 1).toInt()});
    return fingers;
}

// Members are initialised in declaration order, so home exists before scanner and library take its
// path, and library and workspace exist before enrollment binds to them.
struct EnrollBench
{
    EnrollBench()
    {
        G_LoadLanguage();
        QVERIFY(scanner.install());
        // Appends only non-empty texts that differ from the last one recorded, so repeated
        // notifications collapse into one entry; the same text can still appear again after a
        // different one, as Leave does in each enrollment.
        enrollment.changed = [this] {
            if (!enrollment.statusText().isEmpty() && (statuses.isEmpty() || statuses.last() != enrollment.statusText()))
                statuses << enrollment.statusText();
        };
    }

    // One tick of whichever timer runs (the step timer stops the poll timer).
    void ticks(int count)
    {
        // Each tick calls exactly one of step or poll, with step first, or neither when both
        // timers would be stopped.
        for (int i = 0; i < count; ++i) {
            if (enrollment.stepping())
                enrollment.step();
            else if (enrollment.polling())
                enrollment.poll();
        }
    }

    // Opens the panel on an employee whose stored fingerprints are `stored` ("1:3").
    void openWith(const QString &stored)
    {
        QList<int> fids;
        QList<FingerTemplate> prints;
        for (const auto &[fid, finger] : fingersOf(stored)) {
            fids << fid;
            prints.append({fid, scanner.record(finger)});
        }
        // resetFor comes first, as when a new employee is shown; open then loads the templates
        // into the panel.
        enrollment.resetFor(fids);
        enrollment.open(prints);
    }

    TestHome home;
    StandInScanner scanner{home.path()};
    ScannerLibrary library{home.path()};
    ScannerWorkspace workspace;
    FingerEnrollment enrollment{library, workspace};
    QStringList statuses;
};

} // namespace

class TestEnrollment : public QObject
{
    Q_OBJECT

private slots:
    void enrollments_data()
    {
        // stored is what the employee already has, untick is a fingerprint number to untick before
        // enrolling (0 for none), target is the fingerprint to enroll, and kept is what
        // fingersToStore should return afterwards.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("untick");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("kept"); // what a Save would store, as "fid:finger"

        // Two presses of finger 3, each separated by a lift, give the full successful sequence.
        const QString oneFinger3 = QStringLiteral("attached\nlift\nfinger 3 for 2 polls\nlift\nfinger 3 for 2 polls\nlift\n");
        // Not connected right after opening, connected after the first poll, then one prompt and
        // one Leave for each press, then Success.
        const QStringList enrolled{NotConnected, Connected, Press, Leave, PressAgain, Leave, Success};
        QTest::newRow("two presses of one finger") << "" << 0 << 1 << oneFinger3 << enrolled << "1:3";
        // Finger 5, already on the sensor when Enroll is clicked, is not taken; the statuses are
        // unchanged and finger 3 is kept, so a press counts only after a lift.
        QTest::newRow("finger already on the sensor at Enroll")
            << "" << 0 << 1 << "attached\nfinger 5 for 3 polls\nlift\nfinger 3\nlift\nfinger 3\nlift\n" << enrolled << "1:3";
        // Unusable pictures add no status and do not count as a press.
        QTest::newRow("unusable pictures are tried again")
            << "" << 0 << 1 << "attached\nlift\nunusable for 3 polls\nfinger 3\nlift\nunusable\nfinger 3\nlift\n" << enrolled << "1:3";
        // After Mismatch, the next press (finger 6) becomes the new first press and the second
        // finger 6 completes it, so 6 is kept and neither 3 nor 4 is.
        QTest::newRow("different fingers, then a fresh start")
            << "" << 0 << 1 << "attached\nlift\nfinger 3\nlift\nfinger 4\nlift for 2 polls\nfinger 6\nlift\nfinger 6\nlift\n"
            << QStringList{NotConnected, Connected, Press, Leave, PressAgain, Leave, Mismatch, Leave, PressAgain, Leave, Success} << "1:6";
        // Enrolling fingerprint 2 with the finger already stored and ticked as fingerprint 1 ends
        // in Already, and only 1:3 is kept.
        QTest::newRow("same finger as the checked fingerprint 1")
            << "1:3" << 0 << 2 << oneFinger3 << QStringList{NotConnected, Connected, Press, Leave, PressAgain, Leave, Already} << "1:3";
        // Once fingerprint 1 is unticked, the same finger is accepted as fingerprint 2 and
        // fingerprint 1 leaves the kept list.
        QTest::newRow("same finger accepted once fingerprint 1 is unticked") << "1:3" << 1 << 2 << oneFinger3 << enrolled << "2:3";
        QTest::newRow("only fingerprint 2") << "" << 0 << 2 << oneFinger3 << enrolled << "2:3";
        // Re-enrolling fingerprint 1 replaces its template while stored fingerprint 2 stays as it
        // was.
        QTest::newRow("a new finger over a stored fingerprint 1") << "1:4,2:5" << 0 << 1 << oneFinger3 << enrolled << "1:3,2:5";
    }
    void enrollments()
    {
        QFETCH(QString, stored);
        QFETCH(int, untick);
        QFETCH(int, target);
        QFETCH(QString, script);
        QFETCH(QStringList, statuses);
        QFETCH(QString, kept);
        EnrollBench bench;
        QList<FingerTemplate> expected;
        for (const auto &[fid, finger] : fingersOf(kept))
            expected.append({fid, bench.scanner.record(finger)});
        bench.openWith(stored);
        if (untick)
            bench.enrollment.setChecked(untick, false);
        bench.scanner.script(script);
        // The first tick is a poll that finds the attached scanner; Enroll is enabled only after
        // that.
        bench.ticks(1);
        QVERIFY(bench.enrollment.enrollEnabled());
        bench.enrollment.enroll(target);
        // More ticks than any script here needs; the extra ticks must not add statuses beyond the
        // expected list.
        bench.ticks(40);
        QCOMPARE(bench.statuses, statuses);

        const bool finished = statuses.last() == Success;
        QCOMPARE(bench.enrollment.finished(), finished);
        // A refused finger keeps the step timer running for a new attempt, while success falls
        // back to polling.
        QCOMPARE(bench.enrollment.stepping(), !finished); // a refused finger starts over
        QCOMPARE(bench.enrollment.polling(), finished);
        QCOMPARE(bench.enrollment.statusTone(), finished ? StatusTone::Green : StatusTone::Default);
        // The target box becomes clickable once enrolled or if it was already stored.
        QCOMPARE(bench.enrollment.isCheckEnabled(target), finished || bench.enrollment.isStored(target));
        QCOMPARE(bench.enrollment.picture().pixel(100, 130) == qRgb(255, 255, 255), false); // the last press is shown
        const std::optional<QList<FingerTemplate>> kept_ = bench.enrollment.fingersToStore();
        QVERIFY(kept_);
        QCOMPARE(kept_->size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(kept_->at(i).finger, expected.at(i).finger);
            QCOMPARE(kept_->at(i).data.size(), FingerEnrollment::RecordBytes);
            QVERIFY2(kept_->at(i).data == expected.at(i).data, qPrintable(QStringLiteral("fingerprint %1").arg(expected.at(i).finger)));
        }
    }

    void openingShowsTheStoredFingerprints_data()
    {
        // first and second are the expected box states of fingerprints 1 and 2; field is the text
        // listing the stored fingerprint numbers.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("field");
        QTest::newRow("fingerprint 1 only") << "1:3" << true << false << "1";
        QTest::newRow("fingerprint 2 only") << "2:3" << false << true << "2";
        QTest::newRow("both") << "1:3,2:4" << true << true << "1,2";
        QTest::newRow("none") << "" << false << false << "";
    }
    void openingShowsTheStoredFingerprints()
    {
        QFETCH(QString, stored);
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(QString, field);
        EnrollBench bench;
        bench.openWith(stored);
        // A stored fingerprint can be unticked; a missing one can only be enrolled.
        QCOMPARE(bench.enrollment.isChecked(1), first);
        QCOMPARE(bench.enrollment.isCheckEnabled(1), first);
        QCOMPARE(bench.enrollment.isChecked(2), second);
        QCOMPARE(bench.enrollment.isCheckEnabled(2), second);
        // No poll has run yet, so the scanner is not connected, the status is red and Enroll stays
        // disabled, while polling has already started.
        QVERIFY(!bench.enrollment.enrollEnabled());
        QCOMPARE(bench.enrollment.statusText(), NotConnected);
        QCOMPARE(bench.enrollment.statusTone(), StatusTone::Red);
        QVERIFY(bench.enrollment.polling());
        QCOMPARE(bench.enrollment.fingerFieldText(), field);
        for (const auto &[fid, finger] : fingersOf(stored))
            QVERIFY(bench.enrollment.record(fid) == bench.scanner.record(finger));
    }

    void storedRowsUntouchedUnlessOpened()
    {
        EnrollBench bench;
        // After resetFor alone, fingersToStore is empty, which tells the Save to leave the stored
        // rows as they are.
        bench.enrollment.resetFor({1, 2});
        QVERIFY(!bench.enrollment.fingersToStore()); // the Save keeps the rows
        bench.openWith(QStringLiteral("1:3,2:4"));
        bench.enrollment.setChecked(1, false);
        // After closing with fingerprint 1 unticked, only fingerprint 2 remains to store.
        bench.enrollment.close();
        QCOMPARE(bench.enrollment.fingersToStore()->size(), 1); // left by Cancel, the boxes still count
        bench.enrollment.resetFor({1, 2}); // the next employee shown
        QVERIFY(!bench.enrollment.fingersToStore());
    }

    void reopeningKeepsAnEnrolledFingerprint()
    {
        EnrollBench bench;
        // An empty string gives no stored fingerprints, as when adding an employee.
        bench.openWith(QString()); // adding: nothing stored
        bench.scanner.script(QStringLiteral("attached\nlift\nfinger 3\nlift\nfinger 3\nlift\n"));
        bench.ticks(1);
        bench.enrollment.enroll(2);
        // Ten ticks cover the six-line script.
        bench.ticks(10);
        QVERIFY(bench.enrollment.finished());
        bench.enrollment.close();
        // Reopening with an empty list keeps the fingerprint enrolled since the last resetFor.
        bench.enrollment.open({});
        QVERIFY(bench.enrollment.isChecked(2));
        QVERIFY(bench.enrollment.isCheckEnabled(2));
        QVERIFY(bench.enrollment.record(2) == bench.scanner.record(3));
        QCOMPARE(bench.enrollment.fingerFieldText(), QStringLiteral("2"));
    }

    void polling_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("no scanner") << "detached\n" << NotConnected << QStringList{"MrvFindDevice 0"};
        QTest::newRow("a script the stand-in cannot read") << "attached\nfinger x\n" << NotConnected << QStringList{"MrvFindDevice 0"};
        // Finding a device is followed by opening it and its LED.
        QTest::newRow("scanner attached") << "attached\n" << Connected << QStringList{"MrvFindDevice 1", "MrvOpenDevice 0", "MrvOpenLED 0"};
    }
    void polling()
    {
        QFETCH(QString, script);
        QFETCH(QString, status);
        QFETCH(QStringList, calls);
        EnrollBench bench;
        bench.openWith(QString());
        bench.scanner.script(script);
        bench.ticks(1);
        QCOMPARE(bench.enrollment.statusText(), status);
        QCOMPARE(bench.enrollment.statusTone(), status == Connected ? StatusTone::Green : StatusTone::Red);
        QCOMPARE(bench.enrollment.enrollEnabled(), status == Connected);
        QVERIFY(bench.enrollment.polling()); // polling goes on either way
        QCOMPARE(bench.scanner.calls(), calls);
    }

    void unusableLibrary_data()
    {
        // library is the file to install as the scanner library, permissions is the mode it is
        // given, logged is the text err.log must contain, and foreignOwner gives the file to
        // another user.
        QTest::addColumn<QString>("library"); // empty: no file
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("foreignOwner"); // another user owns the file
        // Only the owner may write; the other rows add group or other write permission.
        const int ownerOnly = 0755;
        QTest::newRow("missing") << "" << ownerOnly << "" << false;
        QTest::newRow("incomplete") << INCOMPLETE_SCANNER_PATH << ownerOnly << "lacks the function MrvMatch" << false;
        QTest::newRow("not a library") << "garbage" << ownerOnly << "cannot load" << false;
        QTest::newRow("group may write it") << SCANNER_SIM_PATH << 0775 << "may be written by others than its owner" << false;
        QTest::newRow("anyone may write it") << SCANNER_SIM_PATH << 0757 << "may be written by others than its owner" << false;
        QTest::newRow("another user owns it") << SCANNER_SIM_PATH << ownerOnly << "belongs to another user" << true;
    }
    void unusableLibrary()
    {
        QFETCH(QString, library);
        QFETCH(int, permissions);
        QFETCH(QString, logged);
        QFETCH(bool, foreignOwner);
        // Changing a file's owner needs root, so that row is skipped otherwise.
        if (foreignOwner && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        EnrollBench bench;
        // Error logging is on so the refusal reason reaches err.log, which is read below.
        G_LogFlags = LogErrors;
        // Removes the library the bench installed so that each row can put its own file in its
        // place, or none at all for the missing row.
        QFile::remove(bench.scanner.libraryPath());
        if (library == QLatin1String("garbage"))
            bench.home.writeFile(ScannerLibrary::fileName(), "not a shared object");
        else if (!library.isEmpty())
            QVERIFY(bench.scanner.install(library));
        const QByteArray file = QFile::encodeName(bench.scanner.libraryPath());
        // chmod fails only when there is no file, which is allowed for the missing row.
        QVERIFY(::chmod(file.constData(), static_cast<mode_t>(permissions)) == 0 || library.isEmpty());
        if (foreignOwner)
            QVERIFY(::chown(file.constData(), 65534, 65534) == 0);
        bench.scanner.script(QStringLiteral("attached\n"));
        bench.openWith(QString());
        // Three ticks show the load is not retried on each poll: polling stops after the first
        // failure.
        bench.ticks(3);
        QCOMPARE(bench.enrollment.statusText(), NoLibrary);
        QCOMPARE(bench.enrollment.statusTone(), StatusTone::Red);
        QVERIFY(!bench.enrollment.polling()); // until the panel is opened again
        QVERIFY(!bench.enrollment.enrollEnabled());
        QVERIFY(bench.enrollment.libraryFailed());
        QVERIFY(!bench.library.isLoaded());
        // No scanner function was called, since the library never loaded.
        QVERIFY(bench.scanner.calls().isEmpty());
        const QString log = QString::fromUtf8(bench.home.readFile(QStringLiteral("err.log")));
        // A missing file is reported on the panel but writes nothing to err.log.
        if (logged.isEmpty())
            QVERIFY(log.isEmpty());
        else
            QVERIFY2(log.contains(logged), qPrintable(log));

        // Put right, the library is used at the next opening.
        QVERIFY(bench.scanner.install());
        // Opening again clears the failure and loads the reinstalled library.
        bench.enrollment.open({});
        bench.ticks(1);
        QCOMPARE(bench.enrollment.statusText(), Connected);
    }
};

// Runs without a GUI application, since no widgets are created here.
QTEST_GUILESS_MAIN(TestEnrollment)
#include "tst_enrollment.moc"
