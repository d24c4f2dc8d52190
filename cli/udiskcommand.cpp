#include "udiskcommand.h"

#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "dmdevice.h"
#include "language.h"

#include <QFileInfo>

int UdiskCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    if (action != QLatin1String("import") && action != QLatin1String("export"))
        return CommandLine(*this, err).misused(action.isEmpty() ? QStringLiteral("import or export?") : QStringLiteral("unknown action \"%1\"").arg(action));
    CommandLine parser(*this, err, action);
    const QCommandLineOption root(QStringLiteral("root"), QString(), QStringLiteral("DIR"));
    parser.addOptions({root});
    if (!parser.parse(arguments.mid(1)))
        return CommandLine::Misused;
    if (!parser.isSet(root))
        return parser.misused(QStringLiteral("--root needs the drive's folder"));
    const QString drive = parser.value(root);
    if (!QFileInfo(drive).isDir())
        return parser.failed(QStringLiteral("\"%1\" is not a folder").arg(drive));
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    TDMdevice module;
    const QStringList &words = G_List(10);
    if (action == QLatin1String("export")) {
        const bool users = module.ExportUsersToDisk(drive);
        const bool fingers = module.ExportFingersToDisk(drive);
        out << G_Msg(7) << ' ' << words.value(users ? 1 : 0) << "\n" << G_Msg(8) << ' ' << words.value(fingers ? 1 : 0) << Qt::endl;
        return users ? CommandLine::Done : CommandLine::Failed;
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
                parser.failed(QStringLiteral("could not import ") + file);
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
    return CommandLine::Done;
}
