/*
 * Tests the Update program as a whole. runUpdate launches the built executable as a child process
 * with a 10 s limit, while UpdateProgram is also driven in this process to see which top-level
 * window it opens. A local UpdateService publishes a release and configures the client. Argument
 * "1" makes a silent check that records the new version without showing a window, "2" opens the
 * restart window and anything else opens the upgrade window. While the SingleInstance lock is
 * held, a second updater exits at once without contacting the service.
 */
#include "restartwindow.h"
#include "settings.h"
#include "singleinstance.h"
#include "updateprogram.h"
#include "updaterfixture.h"
#include "upgradewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

using namespace UpdaterFixture;

namespace {

// Runs the Update program; its exit code, or -1 when it did not end within 10 s.
int runUpdate(const QStringList &arguments, qint64 *elapsedMs = nullptr)
{
    // The clock starts before the launch, so the elapsed time includes the child's startup.
    QElapsedTimer clock;
    clock.start();
    QProcess update;
    update.start(QStringLiteral(UPDATE_PROGRAM), arguments);
    const bool ended = update.waitForFinished(10000);
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    // A child that overran the limit is killed so it cannot outlive the test. A crash also maps to
    // -1 through the exit status check.
    if (!ended) {
        update.kill();
        update.waitForFinished(1000);
        return -1;
    }
    return update.exitStatus() == QProcess::NormalExit ? update.exitCode() : -1;
}

QStringList visibleWindows()
{
    QStringList names;
    // Windows are identified by objectName, which the window tests compare with names like
    // frmUpgrade and frmRestart.
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            names << widget->objectName();
    }
    return names;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The lock lives in the user's runtime folder: keep the tests' own.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }

    void silentCheckEndsByItself()
    {
        TestHome home;
        UpdateService updates;
        QVERIFY(updates.ready());
        QVERIFY(updates.publish(7, QStringLiteral("V1.2"), {{QStringLiteral("Punchbook"), "new"}}));
        updates.configure();
        QCOMPARE(runUpdate({QStringLiteral("1")}), 0);
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), QStringLiteral("V1.2"));
        // The silent check did not write the release's contents into the program folder.
        QCOMPARE(readFile(home.path() + QStringLiteral("Punchbook")), QByteArray());
    }

    void silentCheckShowsNoWindow()
    {
        TestHome home;
        UpdateService updates;
        QVERIFY(updates.ready());
        QVERIFY(updates.publish(7, QStringLiteral("V1.2"), {{QStringLiteral("Punchbook"), "new"}}));
        updates.configure();
        UpdateProgram program;
        // In silent mode start returns false, unlike the window modes, and the version is already
        // stored when it returns.
        QVERIFY(!program.start({QStringLiteral("1")}));
        QCOMPARE(visibleWindows(), QStringList());
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), QStringLiteral("V1.2"));
    }

    void secondUpdateEndsAtOnce()
    {
        TestHome home;
        home.writeSetting(QStringLiteral("NewVersion"), QStringLiteral("Vold"));
        UpdateService updates;
        QVERIFY(updates.ready());
        QVERIFY(updates.publish(7, QStringLiteral("V1.2"), {{QStringLiteral("Punchbook"), "new"}}));
        updates.configure();
        // The test process holds the lock for the whole test, so the child finds it taken.
        const SingleInstance first(UpdateProgram::lockName);
        QVERIFY(first.acquired());
        qint64 elapsed = 0;
        QCOMPARE(runUpdate({}, &elapsed), 0);
        // Ending well under runUpdate's 10 s limit shows the child did not wait for the lock.
        QVERIFY(elapsed < 5000);
        // No request reached the service, and NewVersion kept the value written before the run.
        QCOMPARE(updates.server().requests(), QStringList());
        QCOMPARE(G_ReadSettingText(SettingKey::NewVersion), QStringLiteral("Vold"));
    }

    void argumentChoosesTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("window");
        QTest::newRow("none: upgrade window") << QStringList() << "frmUpgrade";
        QTest::newRow("2: restart window") << QStringList{QStringLiteral("2")} << "frmRestart";
        QTest::newRow("anything else: upgrade window") << QStringList{QStringLiteral("x")} << "frmUpgrade";
    }
    void argumentChoosesTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, window);
        TestHome home;
        UpdateProgram program;
        QVERIFY(program.start(arguments));
        QCOMPARE(visibleWindows(), QStringList{window});
        QSignalSpy finished(&program, &UpdateProgram::finished);
        // Whichever window the program created is closed, and that single close must emit finished
        // exactly once.
        QWidget *shown = program.upgradeWindow() ? static_cast<QWidget *>(program.upgradeWindow()) : program.restartWindow();
        shown->close();
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
