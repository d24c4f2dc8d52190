#include "language.h"
#include "processcontrol.h"
#include "restartwindow.h"
#include "settings.h"
#include "updaterfixture.h"

#include <QProgressBar>
#include <QSignalSpy>

using namespace UpdaterFixture;

class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    // Rows: a case-only difference still matches, a different name does not, a same-named program
    // in another folder does not, and a program whose file was swapped by rename while running is
    // still found.
    void findsOnlyProgramsOfTheFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("replacedWhileRunning");
        QTest::addColumn<bool>("found");
        QTest::newRow("same name") << "Punchbook" << "Punchbook" << false << false << true;
        QTest::newRow("name in capitals, sought in mixed case") << "PUNCHBOOK" << "Punchbook" << false << false << true;
        QTest::newRow("another name") << "Punchbook" << "Update" << false << false << false;
        QTest::newRow("same name outside the folder") << "Punchbook" << "Punchbook" << true << false << false;
        QTest::newRow("its file replaced while it runs") << "Punchbook" << "Punchbook" << false << true << true;
    }
    void findsOnlyProgramsOfTheFolder()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, sought);
        QFETCH(bool, outside);
        QFETCH(bool, replacedWhileRunning);
        QFETCH(bool, found);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString home = (outside ? elsewhere : folder).path();
        QVERIFY(installStandIn(home, fileName));
        const auto process = startStandIn(QDir(home).filePath(fileName), {QStringLiteral("run")});
        QVERIFY(process);
        if (replacedWhileRunning) {
            // As an upgrade does it: the new file takes the old one's place by a rename.
            QVERIFY(installStandIn(home, QStringLiteral("staged"), "v2"));
            // rename replaces the directory entry, but the running process keeps executing the
            // old, now unlinked file, and FindProcess must still report it.
            QVERIFY(::rename(QFile::encodeName(QDir(home).filePath(QStringLiteral("staged"))).constData(),
                             QFile::encodeName(QDir(home).filePath(fileName)).constData())
                    == 0);
        }
        const ProcessControl processes(folder.path(), 200);
        // FindProcess yields the pid of the match, or 0 when there is none, so rows with
        // found=false expect 0.
        QCOMPARE(processes.FindProcess(sought), found ? process->processId() : 0);
        process->kill();
        process->waitForFinished(2000);
    }

    // The test names say "run" ends on SIGTERM and "stubborn" ignores it, so KillProcess has to
    // end both kinds.
    void killEndsOnlyProgramsOfTheFolder_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("ends on SIGTERM") << "run";
        QTest::newRow("ignores SIGTERM") << "stubborn";
    }
    void killEndsOnlyProgramsOfTheFolder()
    {
        QFETCH(QString, mode);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        QVERIFY(installStandIn(folder.path(), QStringLiteral("Punchbook")));
        QVERIFY(installStandIn(elsewhere.path(), QStringLiteral("Punchbook")));
        const auto inside = startStandIn(folder.filePath(QStringLiteral("Punchbook")), {mode});
        const auto unrelated = startStandIn(elsewhere.filePath(QStringLiteral("Punchbook")), {mode});
        QVERIFY(inside && unrelated);

        const ProcessControl processes(folder.path(), 200);
        // The lowercase name here and the mixed case at the second call show the match ignores
        // case. The second call returns false because nothing is left running in the folder.
        QVERIFY(processes.KillProcess(QStringLiteral("punchbook")));
        QTRY_COMPARE_WITH_TIMEOUT(inside->state(), QProcess::NotRunning, 2000);
        // QProcess reports a process ended by a signal as CrashExit, so this confirms it was
        // killed rather than ending normally.
        QCOMPARE(inside->exitStatus(), QProcess::CrashExit);
        QVERIFY(!processes.KillProcess(QStringLiteral("Punchbook")));
        QCOMPARE(unrelated->state(), QProcess::Running);
        // Besides QProcess's own state, the pid is checked directly to be sure the copy outside
        // the folder was untouched.
        QVERIFY(isRunning(unrelated->processId()));
        unrelated->kill();
        unrelated->waitForFinished(2000);
    }

    // killedAt is the tick carried by the killing signal, with 0 meaning it never fired. startedAt
    // is the tick carried by restarted. A program that ends by itself restarts at tick 5 with no
    // kill. One that keeps running, or ignores SIGTERM, is killed at 9 and started at 10. With no
    // main program, restarted still comes at tick 5.
    void restartWindowWaitsEndsAndStarts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("killedAt");
        QTest::addColumn<int>("startedAt");
        QTest::newRow("ends by itself: started at tick 5") << QStringList{QStringLiteral("for"), QStringLiteral("100")} << 0 << 5;
        QTest::newRow("keeps running: ended at 9, started at 10") << QStringList{QStringLiteral("run")} << 9 << 10;
        QTest::newRow("ignores SIGTERM: killed at 9, started at 10") << QStringList{QStringLiteral("stubborn")} << 9 << 10;
        QTest::newRow("no main program: nothing to start, ends at 5") << QStringList() << 0 << 5;
    }
    void restartWindowWaitsEndsAndStarts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, killedAt);
        QFETCH(int, startedAt);
        TestHome home;
        G_LoadLanguage();
        QTemporaryDir elsewhere;
        // home.path() is joined without a separator, so it must already end in one.
        const QString program = home.path() + QStringLiteral("Punchbook");
        QVERIFY(installStandIn(home.path(), QStringLiteral("Punchbook")));
        QVERIFY(installStandIn(elsewhere.path(), QStringLiteral("Punchbook")));
        const auto unrelated = startStandIn(elsewhere.filePath(QStringLiteral("Punchbook")), {QStringLiteral("run")});
        QVERIFY(unrelated);
        std::unique_ptr<QProcess> main;
        if (!arguments.isEmpty()) {
            main = startStandIn(program, arguments);
            QVERIFY(main);
            // ExeName tells the restart window which program to wait for and start again. The row
            // without arguments leaves it unset.
            home.writeSetting(QStringLiteral("ExeName"), program);
        }

        UpdaterTimings timings;
        // With 200 ms ticks, ten ticks take about 2 s, well inside the 10 s wait below.
        timings.restartTickMs = 200;
        timings.terminateGraceMs = 200;
        TfrmRestart window(timings);
        QSignalSpy killing(&window, &TfrmRestart::killing);
        QSignalSpy restarted(&window, &TfrmRestart::restarted);
        QSignalSpy closed(&window, &TfrmRestart::closed);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Initing..."));
        QTRY_COMPARE_WITH_TIMEOUT(restarted.size(), 1, 10000);
        QCOMPARE(restarted.first().first().toInt(), startedAt);
        // A spy that saw no killing signal counts as tick 0, matching the rows whose program is
        // never killed.
        QCOMPARE(killing.isEmpty() ? 0 : killing.first().first().toInt(), killedAt);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!window.isVisible());
        // The bar ends at 10 in every row, even when the restart came at tick 5.
        QCOMPARE(window.bar()->value(), 10);
        if (main) {
            // The program came back: a new process of it logged a start without arguments.
            QTRY_VERIFY_WITH_TIMEOUT(standInLog(home.path()).size() == 2, 5000);
            QVERIFY(standInLog(home.path()).last().endsWith(QLatin1String(" start")));
            QTRY_COMPARE_WITH_TIMEOUT(main->state(), QProcess::NotRunning, 2000);
        }
        // The same-named program in the other folder must survive the whole restart.
        QCOMPARE(unrelated->state(), QProcess::Running);
        unrelated->kill();
        unrelated->waitForFinished(2000);
    }
};

QTEST_MAIN(TestProcess)
#include "tst_process.moc"
