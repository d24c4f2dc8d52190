#include "searchcommand.h"

#include "dmdevice.h"
#include "language.h"
#include "settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>

int SearchCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption broadcast(QStringLiteral("broadcast"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("N"), QStringLiteral("3"));
    parser.addOptions({broadcast, seconds});
    bool secondsOk = false;
    const int wait = parser.parse(QStringList{name()} + arguments) ? parser.value(seconds).toInt(&secondsOk) : 0;
    if (!secondsOk || wait < 1 || wait > 60 || !parser.positionalArguments().isEmpty()) {
        err << "punchctl search: " << (parser.errorText().isEmpty() ? QStringLiteral("--seconds needs 1 to 60") : parser.errorText())
            << "\nusage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    if (parser.isSet(broadcast) && QHostAddress(parser.value(broadcast)).protocol() != QAbstractSocket::IPv4Protocol) {
        err << "punchctl search: --broadcast needs an IPv4 address" << Qt::endl;
        return 2;
    }
    G_LoadLanguage();
    TDMdevice module;
    if (parser.isSet(broadcast))
        module.setSearchBroadcast(parser.value(broadcast));
    if (!module.StartSearch(true)) {
        err << "punchctl search: cannot send the search (is UDP port " << G_ReadSettingInteger(SettingKey::SearchLocalPort)
            << " in use?)" << Qt::endl;
        return 1;
    }
    // Answers come for a few seconds; the loop ends by itself.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < wait * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    module.StartSearch(false);
    for (const SearchResult &r : std::as_const(module.kbmSRdevice))
        out << r.devId << "\t" << r.mac << "\t" << r.devType << "\t" << r.serson << "\t" << r.ip << "\t" << r.port << "\t" << r.sLanMode << "\t"
            << r.firVer << "\n";
    out.flush();
    err << module.kbmSRdevice.size() << " terminal(s) answered" << Qt::endl;
    return 0;
}
