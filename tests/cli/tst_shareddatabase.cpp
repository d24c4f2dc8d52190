// Several program folders, as on several computers, working on one database on a
// PostgreSQL server through punchctl.

#include "dm.h"
#include "settings.h"
#include "simserver.h"
#include "terminalsimulator.h"
#include "testengine.h"
#include "testhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Starts punchctl without waiting, always with --home first so each run works in the given program
// folder. The caller owns the returned process and must hand it to finish. Only a non-empty
// environment replaces the inherited one, so the default keeps the test's own variables.
QProcess *startPunchctl(const QString &home, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    auto *process = new QProcess;
    if (!environment.isEmpty())
        process->setProcessEnvironment(environment);
    process->start(QStringLiteral(PUNCHCTL_PATH), QStringList{QStringLiteral("--home"), home} + arguments);
    return process;
}

// Takes ownership so the process is deleted on return, waits up to two minutes, then reads all
// output. A run that ended abnormally reports status -1, so a QCOMPARE against 0 or 1 fails rather
// than matching a stale exit code.
Run finish(QProcess *process)
{
    std::unique_ptr<QProcess> owned(process);
    process->waitForFinished(120000);
    return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1, QString::fromUtf8(process->readAllStandardOutput()),
            QString::fromUtf8(process->readAllStandardError())};
}

Run punchctl(const QString &home, const QStringList &arguments, const QProcessEnvironment &environment = {}, const QByteArray &input = {})
{
    QProcess *process = startPunchctl(home, arguments, environment);
    // Input is written at once and stdin closed, so a command reading a password from "-" sees the
    // end of its input.
    if (!input.isEmpty()) {
        process->write(input);
        process->closeWriteChannel();
    }
    return finish(process);
}

// Every file of a program folder, read whole, with its name.
QString folderText(const QString &folder)
{
    QString text;
    // Hidden files and every subfolder, such as DBbackup, are included. Files that cannot be
    // opened are skipped. Each file's name precedes its contents, so a search of the text also
    // catches a secret written into a file name.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += file.fileName() + QLatin1Char('\n') + QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return text;
}

// "(N stored, M already there)" of one line of punchctl download.
QPair<int, int> tally(const QString &line)
{
    // Static so the pattern is compiled once. For example "(598 stored, 2 already there)" yields
    // (598, 2). A line without the counts yields (-1, -1), whose sum can never equal the punch
    // count, so any stray output line fails the download test.
    static const QRegularExpression counts(QStringLiteral("\\((\\d+) stored, (\\d+) already there\\)"));
    const QRegularExpressionMatch match = counts.match(line);
    return match.hasMatch() ? qMakePair(match.captured(1).toInt(), match.captured(2).toInt()) : qMakePair(-1, -1);
}

// A stand-in terminal on loopback with its own punches (its own cursor: one per program).
struct Terminal
{
    explicit Terminal(const TerminalState &state)
        : simulator(state)
        , server(simulator)
    {
        port = server.startServing();
    }
    // The server is built from simulator in the constructor, and members are constructed in
    // declaration order, so simulator must stay declared above server.
    TerminalSimulator simulator;
    SimServerThread server;
    quint16 port = 0;
};

} // namespace

class TestSharedDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { POSTGRESQL_ONLY(); }

    // init-db makes our layout only on an empty database and names the line for each
    // computer's settings; a database with tables of anybody's, and a password in the
    // setting, are refused.
    void initDbOnAnEmptyDatabaseOnly()
    {
        // The home gives punchctl its program folder. The printed DBConnection line must carry the
        // very connection string, ready to be copied into another computer's settings.
        TestHome home;
        QString name;
        const QString connection = TestEngine::createEmptyDatabase(&name);
        QVERIFY(!connection.isEmpty());
        const Run made = punchctl(home.path(), {"init-db", "--connection", connection, "--admin-password", "Opr-secret-1"});
        QCOMPARE(made.status, 0);
        QVERIFY2(made.out.contains(QStringLiteral("DBConnection=") + connection), qPrintable(made.out));
        // A second init-db on the database it has just laid out must fail with status 1, whatever
        // admin password is given.
        const Run again = punchctl(home.path(), {"init-db", "--connection", connection, "--admin-password", "x"});
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(QStringLiteral("already holds tables")), qPrintable(again.err));

        QString otherName;
        const QString other = TestEngine::createEmptyDatabase(&otherName);
        {
            // Scoped so the TDM is gone before the next steps. connectTo failing shows that a
            // database with no tables is not taken for one of ours.
            TDM dm;
            QVERIFY(!dm.connectTo(other)); // an empty database is none of ours
        }
        const QString payroll = QStringLiteral("Provider=PostgreSQL;Database=") + otherName;
        {
            // A separately named Qt connection adds another application's table. The block ends
            // before removeDatabase so no QSqlDatabase handle is still alive when the connection
            // is removed, as Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("payroll"));
            db.setDatabaseName(otherName);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("create table payroll (id integer)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("payroll"));
        const Run foreign = punchctl(home.path(), {"init-db", "--connection", payroll, "--admin-password", "x"});
        QCOMPARE(foreign.status, 1);
        QVERIFY2(foreign.err.contains(QStringLiteral("already holds tables")), qPrintable(foreign.err));

        // The password is appended to an otherwise usable string. The checks that follow require
        // the refusal and that "hunter2" appears neither in the error nor in the settings file.
        const Run withPassword = punchctl(home.path(), {"init-db", "--connection", other + QStringLiteral(";Password=hunter2")});
        QCOMPARE(withPassword.status, 1);
        QVERIFY2(withPassword.err.contains(QStringLiteral("must not carry a password")), qPrintable(withPassword.err));
        QVERIFY(!withPassword.err.contains(QStringLiteral("hunter2")));
        QVERIFY(!home.readFile(QStringLiteral("VOX_Lite.ini")).contains("hunter2"));
        TestEngine::dropDatabase(name);
        TestEngine::dropDatabase(otherName);
    }

    // Two computers download from their own terminals while a third downloads everything
    // from both again, all at once: every punch is stored exactly once.
    void concurrentDownloadsStoreEveryPunchOnce()
    {
        // first creates the database and sets G_DBConnection. second and third are bare folders
        // whose VOX_Lite.ini holds only that connection line, like two more computers sharing the
        // server.
        TestHome first;
        QVERIFY(first.createDatabase());
        const QString connection = G_DBConnection;
        QTemporaryDir second;
        QTemporaryDir third;
        for (const QTemporaryDir *folder : {&second, &third}) {
            QFile ini(folder->path() + QStringLiteral("/VOX_Lite.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[SYSCONTROL]\nDBConnection=%1\n").arg(connection).toUtf8());
        }
        constexpr int Punches = 600;
        std::vector<std::unique_ptr<Terminal>> terminals;
        for (const quint32 number : {1u, 2u}) {
            TerminalState state;
            state.deviceNumber = number;
            state.generatePunches(Punches, 9);
            // The same terminal twice: a second session with its own read cursor over the
            // same records, answering with the same number.
            terminals.push_back(std::make_unique<Terminal>(state));
            terminals.push_back(std::make_unique<Terminal>(state));
        }
        // numbers[i] is the device number registered for terminals[i]. Devices 1 and 11 share
        // terminal 1's records, and 2 and 12 share terminal 2's.
        const int numbers[] = {1, 11, 2, 12};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(terminals[i]->port);
            QCOMPARE(punchctl(first.path(), {"device", "add", "--number", QString::number(numbers[i]), "--name",
                                             QStringLiteral("T%1").arg(numbers[i]), "--ip", "127.0.0.1", "--port",
                                             QString::number(terminals[i]->port)}).status,
                     0);
        }
        // All three processes start before any is waited on, so the downloads overlap. The third
        // re-reads devices 11 and 12 with --all, over the same records the first two are storing.
        QProcess *gate = startPunchctl(first.path(), {"download", "--device", "1"});
        QProcess *office = startPunchctl(second.path(), {"download", "--device", "2"});
        QProcess *again = startPunchctl(third.path(), {"download", "--all", "--device", "11", "--device", "12"});
        // Array elements are initialized in order, so finish waits for gate, office and again one
        // after another, while all three are already running.
        const Run runs[] = {finish(gate), finish(office), finish(again)};
        int stored = 0;
        int lines = 0;
        // Every output line must report all 600 punches as either stored or already there. With
        // four lines, one per device, stored summing to 1200 means each punch was inserted by
        // exactly one of the overlapping runs, however their work interleaved.
        for (const Run &run : runs) {
            QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
            for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const auto [newRows, there] = tally(line);
                QCOMPARE(newRows + there, Punches);
                stored += newRows;
                ++lines;
            }
        }
        QCOMPARE(lines, 4);
        QCOMPARE(stored, 2 * Punches);
        TDM dm;
        QVERIFY(dm.connectTo(connection));
        QSqlQuery q(dm.con1());
        // count(*) equal to the count of distinct punch-column tuples shows there are no duplicate
        // rows. Both must be 1200, two terminals of 600.
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct (Userid, CheckTime, Sensorid, CheckType, BackCode, WorkCode, "
                                      "OpenDoorFlag)) from Checkinout")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2 * Punches);
        QCOMPARE(q.value(1).toInt(), 2 * Punches);
        // The computers that downloaded new punches marked them read; the re-download did not.
        for (int i : {0, 2}) {
            for (const SimPunch &p : terminals[i]->simulator.state().punches)
                QVERIFY(!p.isNew);
        }
        for (int i : {1, 3}) {
            for (const SimPunch &p : terminals[i]->simulator.state().punches)
                QVERIFY(p.isNew);
        }
    }

    // The server's password comes from the client library's password file; the operator's
    // is hashed. Neither ends up in the settings, the logs, the backup folder or the output.
    void passwordsStayOutOfSettingsAndLogs()
    {
        // The server password is read here, before it is removed from the child's environment, so
        // the output can be searched for it afterwards. Without one there is nothing to leak, so
        // the test is skipped.
        const QString serverPassword = qEnvironmentVariable("PGPASSWORD");
        if (serverPassword.isEmpty())
            QSKIP("the test server takes no password");
        QString name;
        const QString database = TestEngine::createEmptyDatabase(&name);
        QVERIFY(!database.isEmpty());
        const QTemporaryDir secrets;
        const QString passFile = secrets.path() + QStringLiteral("/pgpass");
        {
            QFile file(passFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // An all-wildcard pgpass line matches any host, port, database and user. libpq ignores
            // the file unless only its owner may read it, hence the permissions.
            file.write(QStringLiteral("*:*:*:*:%1\n").arg(serverPassword).toUtf8());
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The child gets everything but PGPASSWORD, so the server password can only reach it
        // through PGPASSFILE.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGPASSWORD"));
        environment.insert(QStringLiteral("PGPASSFILE"), passFile);
        // Built from the same libpq variables with their usual defaults. It carries no password,
        // since init-db refuses one in the setting.
        const QString connection = QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User=%4")
                                       .arg(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")),
                                            qEnvironmentVariable("PGPORT", QStringLiteral("5432")), name,
                                            qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
        TestHome home;
        home.writeSetting(QStringLiteral("DBConnection"), connection);
        home.writeSetting(QStringLiteral("BlLog"), QStringLiteral("3"));
        const QString operatorPassword = QStringLiteral("Opr-7f3a-secret");
        // "-" has init-db read the admin password from stdin, and the newline ends that line.
        Run run = punchctl(home.path(), {"init-db", "--admin-password", "-"}, environment, operatorPassword.toUtf8() + '\n');
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QString said = run.out + run.err;
        for (const QStringList &arguments : {QStringList{"upgrade-db"}, QStringList{"device", "list"}, QStringList{"backup"},
                                             QStringList{"download"}}) {
            run = punchctl(home.path(), arguments, environment);
            said += run.out + run.err;
            // The status of download is not checked, because no device is registered in this
            // database. Only its output is searched.
            if (arguments.first() != QLatin1String("download"))
                QVERIFY2(run.status == 0, qPrintable(arguments.join(' ') + ": " + run.err));
        }
        QVERIFY(QFile::exists(home.path() + QStringLiteral("DBbackup/VOX_Lite.dump")));
        // Everything the five runs printed, plus every file under the home with its name, is
        // searched for either password.
        const QString everything = said + folderText(home.path());
        QVERIFY(!everything.contains(serverPassword));
        QVERIFY(!everything.contains(operatorPassword));
        // Without the password file the server refuses, and says so without any password.
        environment.remove(QStringLiteral("PGPASSFILE"));
        // A path that does not exist leaves libpq with no password, so the server refuses and
        // punchctl must exit with 1.
        environment.insert(QStringLiteral("PGPASSFILE"), secrets.path() + QStringLiteral("/none"));
        run = punchctl(home.path(), {"device", "list"}, environment);
        QCOMPARE(run.status, 1);
        QVERIFY(!run.err.contains(serverPassword));
        TestEngine::dropDatabase(name);
    }

    // Idmover renumbers on the shared database as on a file.
    void idmoverOnTheServer()
    {
        TestHome home;
        QVERIFY(home.createDatabase());
        {
            TDM dm;
            QVERIFY(dm.connectTo(G_DBConnection));
            QSqlQuery q(dm.con1());
            // Employees 123, 12 and 5 each get one punch. 12 already has two digits, so the
            // expected output lists only 123 and 5, with 5 filled behind with 1 to become 51.
            for (const int n : {123, 12, 5}) {
                QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode, name) values (%1, 'E%1')").arg(n)));
                QVERIFY(q.exec(QStringLiteral("insert into Checkinout (Userid, CheckTime, Sensorid) values (%1, '2026-03-02 08:00:00', 1)").arg(n)));
            }
        }
        QProcess process;
        process.start(QStringLiteral(IDMOVER_PATH), {"--length", "2", "--rule", "first", "--fill", "1", "--pad", "behind", "--repeat",
                                                     "number", "--no-backup-check"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("13 <-- 123\n51 <-- 5\n"));
        TDM dm;
        QVERIFY(dm.connectTo(G_DBConnection));
        QSqlQuery q(dm.con1());
        // string_agg ordered by Userid gives one comma-separated value, so both renumbered punches
        // and the untouched 12 are checked at once.
        QVERIFY(q.exec(QStringLiteral("select string_agg(Userid::text, ',' order by Userid) from Checkinout")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("12,13,51"));
    }
};

QTEST_GUILESS_MAIN(TestSharedDatabase)
#include "tst_shareddatabase.moc"
