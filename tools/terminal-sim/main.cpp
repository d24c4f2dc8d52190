// terminal-sim: a stand-in attendance terminal for tests, demos and benchmarks. It keeps
// its employees, templates and punches in a JSON state file and answers the terminal
// protocol over TCP (loopback unless told otherwise).

#include "simserver.h"
#include "terminalsimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in attendance terminal."));
    parser.addHelpOption();
    // --state has no default, so it is the one option checked by hand below.
    const QCommandLineOption state(QStringLiteral("state"), QStringLiteral("State file (created when missing)."), QStringLiteral("FILE"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                     QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 5010)."), QStringLiteral("PORT"),
                                  QStringLiteral("5010"));
    const QCommandLineOption udpPort(QStringLiteral("udp-port"), QStringLiteral("UDP port for LAN search and network setting (default 5050; 0: none)."),
                                     QStringLiteral("PORT"), QStringLiteral("5050"));
    const QCommandLineOption number(QStringLiteral("number"), QStringLiteral("Device number of a new state."), QStringLiteral("N"));
    const QCommandLineOption generate(QStringLiteral("generate"), QStringLiteral("Add N new punches to the state."), QStringLiteral("N"));
    const QCommandLineOption doublePress(QStringLiteral("double-press"),
                                         QStringLiteral("With --generate: every Nth punch repeats the previous one's employee and second with the other check type."),
                                         QStringLiteral("N"));
    const QCommandLineOption noServe(QStringLiteral("no-serve"), QStringLiteral("Only write the state file."));
    const QCommandLineOption stray(QStringLiteral("stray-bytes"), QStringLiteral("Noise bytes before every reply."), QStringLiteral("N"));
    const QCommandLineOption badChecksum(QStringLiteral("bad-checksum"), QStringLiteral("Corrupt replies to this command (hex)."), QStringLiteral("CODE"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Do not answer this command (hex)."), QStringLiteral("CODE"));
    const QCommandLineOption fail(QStringLiteral("fail"), QStringLiteral("Answer this command (hex) with status 1."), QStringLiteral("CODE"));
    const QCommandLineOption failAfter(QStringLiteral("fail-after"), QStringLiteral("Let this many replies to --fail go well first."), QStringLiteral("N"));
    const QCommandLineOption empty(QStringLiteral("empty-batches"), QStringLiteral("Answer record and user batches empty."));
    const QCommandLineOption answer(QStringLiteral("answer-number"), QStringLiteral("Name this device number in replies."), QStringLiteral("N"));
    const QCommandLineOption repeat(QStringLiteral("repeat-replies"), QStringLiteral("Send every reply twice."));
    const QCommandLineOption stale(QStringLiteral("stale"), QStringLiteral("Send the previous reply to this command (hex) again before each new one."),
                                   QStringLiteral("CODE"));
    const QCommandLineOption trailing(QStringLiteral("trailing-bytes"), QStringLiteral("Noise bytes after every reply."), QStringLiteral("N"));
    const QCommandLineOption garbage(QStringLiteral("endless-garbage"),
                                     QStringLiteral("In place of a reply, send N bytes a millisecond without a frame start until the PC hangs up."),
                                     QStringLiteral("N"));
    const QCommandLineOption extra(QStringLiteral("extra-records"), QStringLiteral("Put N records more than asked for into each record batch."),
                                   QStringLiteral("N"));
    // An option left out of this list would not be accepted on the command line.
    parser.addOptions({state, address, port, udpPort, number, generate, doublePress, noServe, stray, badChecksum, silent, fail, failAfter, empty, answer,
                       repeat, stale, trailing, garbage, extra});
    parser.process(app);

    // Exit code 2 marks a usage error; the failures further down return 1.
    if (!parser.isSet(state)) {
        fprintf(stderr, "terminal-sim: --state FILE is required\n");
        return 2;
    }
    const QString path = parser.value(state);
    TerminalState terminal;
    QString error;
    if (QFile::exists(path) && !TerminalState::load(path, terminal, &error)) {
        fprintf(stderr, "terminal-sim: cannot read %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    // --number also overrides the number of a loaded state; text that is not a number reads as 0.
    if (parser.isSet(number))
        terminal.deviceNumber = parser.value(number).toUInt();
    // Punches are added before the save, so --generate together with --no-serve only grows the
    // file.
    if (parser.isSet(generate))
        terminal.generatePunches(parser.value(generate).toInt(), parser.value(doublePress).toInt());
    // The state is always written, which creates the file on a first run.
    if (!terminal.save(path)) {
        fprintf(stderr, "terminal-sim: cannot write %s\n", qPrintable(path));
        return 1;
    }
    if (parser.isSet(noServe))
        return 0;

    SimFaults faults;
    // Numeric options that are not given read as an empty value, which toInt turns into 0.
    faults.strayBytes = parser.value(stray).toInt();
    // An option that is not given yields -1. A given value is read as hex, so "--silent 1A"
    // selects command 26, and text that is not hex yields 0.
    auto code = [&](const QCommandLineOption &option) { return parser.isSet(option) ? parser.value(option).toInt(nullptr, 16) : -1; };
    faults.badChecksumCommand = code(badChecksum);
    faults.silentCommand = code(silent);
    faults.failCommand = code(fail);
    faults.failCommandAfter = parser.value(failAfter).toInt();
    faults.emptyBatches = parser.isSet(empty);
    faults.repeatReplies = parser.isSet(repeat);
    faults.staleCommand = code(stale);
    faults.trailingBytes = parser.value(trailing).toInt();
    faults.endlessGarbage = parser.value(garbage).toInt();
    faults.extraRecords = parser.value(extra).toInt();
    // answerNumber is set only when given, so SimFaults keeps its own default otherwise.
    if (parser.isSet(answer))
        faults.answerNumber = parser.value(answer).toUInt();

    TerminalSimulator simulator(terminal);
    simulator.setFaults(faults);
    simulator.setStatePath(path);
    SimServer server(simulator);
    // A QHostAddress built from a string parses only address literals, so a host name such as
    // "localhost" gives a null address and takes the error path.
    const QHostAddress listenAddress(parser.value(address));
    if (listenAddress.isNull() || !server.listen(listenAddress, static_cast<quint16>(parser.value(port).toUInt()))) {
        fprintf(stderr, "terminal-sim: cannot listen on %s:%s: %s\n", qPrintable(parser.value(address)),
                qPrintable(parser.value(port)), qPrintable(server.errorString()));
        return 1;
    }
    const quint16 udp = static_cast<quint16>(parser.value(udpPort).toUInt());
    // UDP binds to the same address as TCP.
    if (udp != 0 && !server.listenUdp(listenAddress, udp)) {
        fprintf(stderr, "terminal-sim: cannot listen on UDP port %u\n", udp);
        return 1;
    }
    // The ports printed are the ones actually bound, so with --port 0 the chosen port appears
    // here; the UDP value reads 0 when no UDP socket was opened.
    fprintf(stderr, "terminal-sim: terminal %u listening on %s:%u (UDP %u)\n", terminal.deviceNumber,
            qPrintable(listenAddress.toString()), server.port(), server.udpPort());
    return app.exec();
}
