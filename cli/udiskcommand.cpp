#include "udiskcommand.h"

#include "database.h"
#include "dm.h"
#include "dmdevice.h"
#include "language.h"

#include <QCommandLineParser>
#include <QFileInfo>

int UdiskCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    QCommandLineParser parser;
    const QCommandLineOption root(QStringLiteral("root"), QString(), QStringLiteral("DIR"));
    parser.addOption(root);
    if ((action != QLatin1String("import") && action != QLatin1String("export")) || !parser.parse(QStringList{name()} + arguments.mid(1))
        || !parser.positionalArguments().isEmpty() || !parser.isSet(root)) {
        err << "usage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    const QString drive = parser.value(root);
    if (!QFileInfo(drive).isDir()) {
        err << "punchctl udisk: \"" << drive << "\" is not a folder" << Qt::endl;
        return 1;
    }
    TDM dm;
    if (!openDatabase(dm, err))
        return 1;
    G_LoadLanguage();
    TDMdevice module;
    const QStringList &words = G_List(10);
    if (action == QLatin1String("export")) {
        const bool users = module.ExportUsersToDisk(drive);
        const bool fingers = module.ExportFingersToDisk(drive);
        out << G_Msg(7) << ' ' << words.value(users ? 1 : 0) << "\n" << G_Msg(8) << ' ' << words.value(fingers ? 1 : 0) << Qt::endl;
        return users ? 0 : 1;
    }
    // Punches first, then for each pass employees before their templates.
    int imported = 0;
    auto importAll = [&](int pass, const char *kind, int message, const std::function<bool(const QString &)> &import) {
        QStringList files;
        TDMdevice::ListDiskFiles(drive, files, pass, QString::fromLatin1(kind));
        for (const QString &file : std::as_const(files)) {
            if (import(file)) {
                out << G_Msg(message) << ':' << file << "\n";
                ++imported;
            } else {
                err << "punchctl udisk: could not import " << file << "\n";
            }
        }
    };
    for (int pass = 0; pass < 2; ++pass)
        importAll(pass, "kq", 9, [&](const QString &f) { return module.ImportRecordsFromDisk(f); });
    for (int pass = 0; pass < 2; ++pass) {
        importAll(pass, "yg", 7, [&](const QString &f) { return module.ImportUsersFromDisk(f); });
        importAll(pass, "zw", 8, [&](const QString &f) { return module.ImportFingersFromDisk(f); });
    }
    out.flush();
    err << imported << " file(s) imported" << Qt::endl;
    return 0;
}
