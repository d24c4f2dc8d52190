/*
 * Exchanges data with a flash drive folder. After checking the action word and that --root names a
 * folder, it opens the database and uses TDMdevice either to export users and fingerprint
 * templates or to import files. Result words come from list 10 and headings from G_Msg, so the
 * output follows the loaded language. Import handles punch files in two passes, then for each of
 * two passes handles employee files followed by template files. Every success and failure is
 * counted.
 */
#include "udiskcommand.h"

#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "devicetexts.h"
#include "dmdevice.h"
#include "language.h"

#include <QFileInfo>

int UdiskCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    if (action != QLatin1String("import") && action != QLatin1String("export"))
        return CommandLine(*this, err).misused(action.isEmpty() ? QStringLiteral("import or export?") : QStringLiteral("unknown action \"%1\"").arg(action));
    // The action word is given to the parser, and only the arguments after it are parsed.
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
    const auto shown = &CommandLine::printable;
    if (action == QLatin1String("export")) {
        auto outcome = [&](bool ok) {
            const QString &why = module.DiskError();
            // Picks word 1 on success and word 0 on failure. The drive error is appended in
            // brackets only when the step failed and the error text is not empty.
            return words.value(ok ? 1 : 0) + (ok || why.isEmpty() ? QString() : QStringLiteral(" (") + shown(why) + QLatin1Char(')'));
        };
        const bool users = module.ExportUsersToDisk(drive);
        out << G_Msg(7) << ' ' << outcome(users) << "\n";
        const bool fingers = module.ExportFingersToDisk(drive);
        // No templates to write is the Part's "Fail" line, not a failure of the run.
        const bool fingersFailed = !fingers && !module.NothingToExport();
        out << G_Msg(8) << ' ' << outcome(fingers) << Qt::endl;
        // The run fails when the user export failed, or when the template export failed for a
        // reason other than having nothing to export.
        return users && !fingersFailed ? CommandLine::Done : CommandLine::Failed;
    }
    // Punches first, then for each pass employees before their templates.
    int imported = 0;
    int failures = 0;
    auto importAll = [&](int pass, const char *kind, int message, const std::function<bool(const QString &)> &import) {
        QStringList files;
        QStringList skipped;
        TDMdevice::ListDiskFiles(drive, files, pass, QString::fromLatin1(kind), &skipped);
        for (const QString &entry : std::as_const(skipped))
            err << "punchctl udisk import: " << G_DeviceText(DeviceText::SkippedEntry) << ' ' << shown(entry) << Qt::endl;
        for (const QString &file : std::as_const(files)) {
            if (import(file)) {
                out << G_Msg(message) << ':' << shown(file) << "\n";
                ++imported;
            } else {
                // A failed file is reported and counted, and the remaining files are still
                // imported.
                parser.failed(QStringLiteral("could not import ") + shown(module.DiskError()));
                ++failures;
            }
        }
    };
    // Each kind is listed twice, with ListDiskFiles choosing the files for the given pass.
    for (int pass = 0; pass < 2; ++pass)
        importAll(pass, "kq", 9, [&](const QString &f) { return module.ImportRecordsFromDisk(f); });
    for (int pass = 0; pass < 2; ++pass) {
        importAll(pass, "yg", 7, [&](const QString &f) { return module.ImportUsersFromDisk(f, drive); });
        importAll(pass, "zw", 8, [&](const QString &f) { return module.ImportFingersFromDisk(f); });
    }
    out.flush();
    err << imported << " file(s) imported";
    if (failures > 0)
        err << ", " << failures << " failed";
    err << Qt::endl;
    // Any failed file makes the exit status Failed, even when other files were imported.
    return failures == 0 ? CommandLine::Done : CommandLine::Failed;
}
