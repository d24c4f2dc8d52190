/*
 * Runs the employee-number tool from the command line: it parses and checks the options, then
 * either writes the standard settings file or performs one renumbering, writing its output to two
 * streams. A renumbering passes the same gates as the window, in the same order: settings file,
 * exclusive use of the program folder, a recent backup, and only then the data module and
 * Renumbering::run with an opener chosen from the settings. Every refusal returns before the
 * database is opened, and the returned number is one of the Status values.
 */
#include "headlessrun.h"

#include "apppath.h"
#include "dm.h"
#include "exclusiveuse.h"
#include "idmoversettings.h"
#include "language.h"
#include "renumberdatabase.h"
#include "renumbering.h"

#include <QCommandLineParser>

namespace {

// Printed after every argument problem and on --help; the exit codes it lists must match
// HeadlessRun::Status.
const QString usageText = QStringLiteral(
    "usage: Idmover --length L --rule first|last|from:S --fill C --pad front|behind --repeat number|keep [--no-backup-check]\n"
    "       Idmover --write-zez CONNECTION\n"
    "\n"
    "Shortens every employee number of the database named by VOX_Lite.ini (or Zez.ini) in the\n"
    "program folder to L digits (1 to 6) and moves punches, leave, fingerprints and terminal\n"
    "assignments along. Exit status: 0 done, 1 refused or failed, 2 bad arguments, 3 done but\n"
    "numbers listed under Error List were left unchanged.\n"
    "--write-zez writes CONNECTION (\"Provider=SQLite;Data Source=FILE\") into Zez.ini.\n");

// Sets the rule, and for from:S also the start, from the text; for example "from:3" gives From
// with start 3, while "from:x" sets From but returns false, so the caller refuses it.
bool parseRule(const QString &text, RenumberParameters &parameters)
{
    if (text == QLatin1String("first")) {
        parameters.rule = CutRule::First;
        return true;
    }
    if (text == QLatin1String("last")) {
        parameters.rule = CutRule::Last;
        return true;
    }
    if (!text.startsWith(QLatin1String("from:")))
        return false;
    bool ok = false;
    parameters.start = text.mid(5).toInt(&ok);
    parameters.rule = CutRule::From;
    return ok;
}

} // namespace

bool HeadlessRun::wanted(const QStringList &arguments)
{
    return !arguments.isEmpty();
}

int HeadlessRun::run(const QStringList &arguments, QTextStream &out, QTextStream &err, const DateTimeValue &now)
{
    QCommandLineParser parser;
    const QCommandLineOption length(QStringLiteral("length"), QString(), QStringLiteral("L"));
    const QCommandLineOption rule(QStringLiteral("rule"), QString(), QStringLiteral("RULE"));
    const QCommandLineOption fill(QStringLiteral("fill"), QString(), QStringLiteral("C"));
    const QCommandLineOption pad(QStringLiteral("pad"), QString(), QStringLiteral("SIDE"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QString(), QStringLiteral("HOW"));
    const QCommandLineOption noBackupCheck(QStringLiteral("no-backup-check"));
    const QCommandLineOption writeZez(QStringLiteral("write-zez"), QString(), QStringLiteral("CONNECTION"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({length, rule, fill, pad, repeat, noBackupCheck, writeZez, help});
    // Every argument problem prints its reason followed by the usage text and yields exit status
    // 2.
    auto usage = [&err](const QString &problem) {
        err << "Idmover: " << problem << "\n" << usageText;
        err.flush();
        return Usage;
    };
    // QCommandLineParser takes the first element as the program's name, so one is put in front;
    // any leftover positional argument is refused as well, with "unexpected arguments" as the
    // reason when the parser gives none.
    if (!parser.parse(QStringList{QStringLiteral("Idmover")} + arguments) || !parser.positionalArguments().isEmpty())
        return usage(parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText());
    if (parser.isSet(help)) {
        out << usageText;
        out.flush();
        return Done;
    }

    if (parser.isSet(writeZez)) {
        // Only --length and --rule are checked against --write-zez, and the settings file is
        // written without the exclusive-use or backup checks.
        if (parser.isSet(length) || parser.isSet(rule))
            return usage(QStringLiteral("--write-zez stands alone"));
        QString error;
        if (!G_WriteStandardSettings(G_AppPath, parser.value(writeZez), &error)) {
            err << "Idmover: " << error << Qt::endl;
            return Failed;
        }
        out << "Wrote " << G_AppPath << IdmoverSettings::StandardFileName << Qt::endl;
        return Done;
    }

    // Each of the five renumbering options is required; the message names the option's first name,
    // for example "--fill is needed".
    for (const QCommandLineOption &required : {length, rule, fill, pad, repeat}) {
        if (!parser.isSet(required))
            return usage(QStringLiteral("--%1 is needed").arg(required.names().constFirst()));
    }
    RenumberParameters parameters;
    bool lengthOk = false;
    parameters.length = parser.value(length).toInt(&lengthOk);
    if (!lengthOk)
        return usage(QStringLiteral("--length needs a whole number"));
    if (!parseRule(parser.value(rule), parameters))
        return usage(QStringLiteral("--rule needs first, last or from:S with S a whole number"));
    // Exactly one character is accepted: "--fill 12" is refused here, whereas the window uses the
    // first character of a longer text.
    if (parser.value(fill).size() != 1)
        return usage(QStringLiteral("--fill needs one digit"));
    parameters.fill = parser.value(fill).at(0);
    const QString side = parser.value(pad);
    if (side != QLatin1String("front") && side != QLatin1String("behind"))
        return usage(QStringLiteral("--pad needs front or behind"));
    parameters.pad = side == QLatin1String("front") ? PadSide::Front : PadSide::Behind;
    const QString how = parser.value(repeat);
    if (how != QLatin1String("number") && how != QLatin1String("keep"))
        return usage(QStringLiteral("--repeat needs number or keep"));
    parameters.repeat = how == QLatin1String("number") ? RepeatHandling::AutomaticNumbering : RepeatHandling::Keep;
    // Whatever parameters.problem() reports is also treated as bad arguments, with its text as the
    // reason.
    if (const QString problem = parameters.problem(); !problem.isEmpty())
        return usage(problem);

    // Reading the settings sets G_Language, so the language can only be loaded after it.
    const IdmoverSettings settings = IdmoverSettings::read();
    G_LoadLanguage();
    if (settings.edition == IdmoverSettings::Edition::None) {
        err << "Idmover: Can not find ini file! (neither " << IdmoverSettings::LiteFileName << " nor "
            << IdmoverSettings::StandardFileName << " in " << G_AppPath << ")" << Qt::endl;
        return Failed;
    }
    // This object lives to the end of run(), so no job can start on the folder while the
    // renumbering works.
    const ExclusiveUse exclusive(G_AppPath);
    switch (exclusive.outcome()) {
    case ExclusiveUse::Outcome::Alone:
        break;
    case ExclusiveUse::Outcome::OtherIdmover:
        err << "Idmover: another Idmover is running" << Qt::endl;
        return Failed;
    case ExclusiveUse::Outcome::MainProgram:
    case ExclusiveUse::Outcome::Job:
        err << "Idmover: Close the main software! (Punchbook or a punchctl job works on " << G_AppPath << ")" << Qt::endl;
        return Failed;
    case ExclusiveUse::Outcome::LockUnusable:
        err << "Idmover: cannot use the job lock " << exclusive.detail() << Qt::endl;
        return Failed;
    }
    // Where the window asks, the headless run refuses an old or unknown backup unless
    // --no-backup-check is given.
    if (!parser.isSet(noBackupCheck) && !settings.backupIsRecent(now)) {
        err << "Idmover: You need first backup database: the last backup is more than a day old or unknown. "
               "Back the database up (Punchbook: Backup/Restore), or give --no-backup-check."
            << Qt::endl;
        return Failed;
    }

    // The data module must outlive the opener and the renumbering that uses its connection.
    TDM dm;
    RenumberCallbacks callbacks;
    callbacks.status = [&err](const QString &text) { err << "Idmover: " << text << Qt::endl; };
    // Each changed number goes to out as one line, while status and upgrade lines go to err.
    callbacks.changed = [&out](qint64 to, qint64 from) { out << Renumbering::moveText(to, from) << Qt::endl; };
    const SchemaProgress upgrade = [&err](const QString &line) { err << "Idmover: " << line << Qt::endl; };
    const RenumberResult result = Renumbering(parameters, callbacks).run(G_RenumberOpener(settings, dm, upgrade));
    // The error list is printed even when the run fails, and before the failure's reason.
    if (!result.errorList.isEmpty()) {
        out << "Error List" << Qt::endl;
        for (const qint64 number : result.errorList)
            out << number << Qt::endl;
    }
    if (!result.ok) {
        err << "Idmover: " << result.error << Qt::endl;
        return Failed;
    }
    err << "Idmover: Done, " << result.changes.size() << " employee number(s) changed" << Qt::endl;
    // A successful run that left numbers unchanged exits with 3 rather than 0.
    return result.errorList.isEmpty() ? Done : DoneWithErrorList;
}
