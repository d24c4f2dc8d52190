/*
 * Lists the terminals that answer a LAN search. It checks the wait time and the optional IPv4
 * broadcast address, then starts a search on a TDMdevice. It processes events for the whole wait
 * so the answers can arrive, then stops the search. Each answer is printed as one tab-separated
 * line on standard output, and the count goes to standard error.
 */
#include "searchcommand.h"

#include "commandline.h"
#include "dmdevice.h"
#include "language.h"
#include "settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>

int SearchCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err);
    const QCommandLineOption broadcast(QStringLiteral("broadcast"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("N"), QStringLiteral("3"));
    parser.addOptions({broadcast, seconds});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    bool secondsOk = false;
    const int wait = parser.value(seconds).toInt(&secondsOk);
    // The wait must be 1 to 60 seconds. The default of 3 keeps the loop running for 3000 ms.
    if (!secondsOk || wait < 1 || wait > 60)
        return parser.misused(QStringLiteral("--seconds needs 1 to 60"));
    if (parser.isSet(broadcast) && QHostAddress(parser.value(broadcast)).protocol() != QAbstractSocket::IPv4Protocol)
        return parser.misused(QStringLiteral("--broadcast needs an IPv4 address"));
    G_LoadLanguage();
    TDMdevice module;
    if (parser.isSet(broadcast))
        module.setSearchBroadcast(parser.value(broadcast));
    if (!module.StartSearch(true))
        return parser.failed(QStringLiteral("cannot send the search (is UDP port %1 in use?)").arg(G_ReadSettingInteger(SettingKey::SearchLocalPort)));
    // Answers come for a few seconds; the loop ends by itself.
    QElapsedTimer timer;
    timer.start();
    // Answers are delivered through the event loop, so events must be processed while waiting. The
    // short sleep keeps the loop from spinning.
    while (timer.elapsed() < wait * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    module.StartSearch(false);
    // Text fields pass through printable, while devId, mac, ip and port are printed as they are.
    const auto shown = &CommandLine::printable;
    for (const SearchResult &r : std::as_const(module.kbmSRdevice))
        out << r.devId << "\t" << r.mac << "\t" << shown(r.devType) << "\t" << shown(r.serson) << "\t" << r.ip << "\t" << r.port << "\t"
            << shown(r.sLanMode) << "\t" << shown(r.firVer) << "\n";
    out.flush();
    err << module.kbmSRdevice.size() << " terminal(s) answered" << Qt::endl;
    return CommandLine::Done;
}
