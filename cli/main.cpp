// punchctl: headless jobs on the Punchbook core (database set-up, upgrade, backup and
// restore, scheduled downloads, report exports, fingerprint enrollment).

#include "apppath.h"
#include "backupcommand.h"
#include "devicecommand.h"
#include "downloadcommand.h"
#include "fingercommand.h"
#include "employeecommand.h"
#include "initdbcommand.h"
#include "operatorcommand.h"
#include "programfolderlock.h"
#include "reportcommand.h"
#include "restorecommand.h"
#include "runtimefolder.h"
#include "searchcommand.h"
#include "udiskcommand.h"
#include "upgradedbcommand.h"
#include "settings.h"

#include <QGuiApplication>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

// Builds a fresh instance of every command on each call. This order is both the order usage lists
// the commands and the order main tries them when matching a name.
std::vector<std::unique_ptr<Command>> commands()
{
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<InitDbCommand>());
    list.push_back(std::make_unique<OperatorCommand>());
    list.push_back(std::make_unique<DeviceCommand>());
    list.push_back(std::make_unique<DownloadCommand>());
    list.push_back(std::make_unique<FingerCommand>());
    list.push_back(std::make_unique<EmployeeCommand>());
    list.push_back(std::make_unique<ReportCommand>());
    list.push_back(std::make_unique<SearchCommand>());
    list.push_back(std::make_unique<UdiskCommand>());
    list.push_back(std::make_unique<UpgradeDbCommand>());
    list.push_back(std::make_unique<BackupCommand>());
    list.push_back(std::make_unique<RestoreCommand>());
    return list;
}

// Prints one synopsis per command. Synopses that span several lines carry their own indentation.
void usage(QTextStream &stream)
{
    stream << "usage: punchctl [--home DIR] COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const auto &command : commands())
        stream << "  " << command->synopsis() << "\n";
    stream << "\nDIR is the program folder (default: $PUNCHBOOK_HOME, else the folder of punchctl).\n";
    stream.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Reports are laid out with fonts, which need a GUI application; punchctl never opens
    // a window, so it does not need a display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    G_PrepareRuntimeFolder();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Drops the program's own name, so index 0 is the first argument the user typed.
    QStringList arguments = app.arguments().mid(1);

    G_InitAppPath();
    // --home is recognised only as the very first argument, and it overrides the path set by
    // G_InitAppPath. For example, "--home /srv/pb report --from ..." sets the folder and leaves
    // "report --from ...".
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--home")) {
        if (arguments.size() < 2) {
            err << "punchctl: --home needs a folder\n";
            return 2;
        }
        G_SetAppPath(arguments.at(1));
        arguments = arguments.mid(2);
    }
    // No arguments at all is a misuse, so usage goes to standard error with status 2. An explicit
    // --help or -h prints usage to standard output and exits 0.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        usage(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    // Runs only after --home has been applied and help has been handled.
    G_LoadSettings();
    const QString name = arguments.takeFirst();
    for (const auto &command : commands()) {
        if (command->name() != name)
            continue;
        // The lock lives until run returns, so it covers the whole job. Commands whose
        // usesDatabase is false, such as search, take no lock.
        std::unique_ptr<ProgramFolderLock> jobLock;
        if (command->usesDatabase()) {
            jobLock = std::make_unique<ProgramFolderLock>(G_AppPath, ProgramFolderLock::Mode::Shared);
            // A Busy shared lock stops the job with status 1 before the command runs.
            if (jobLock->state() == ProgramFolderLock::State::Busy) {
                err << "punchctl: Idmover is renumbering the employees of " << G_AppPath
                    << "; run this job when it has ended\n";
                return 1;
            }
        }
        return command->run(arguments, out, err);
    }
    // Status 2 marks misuse (no arguments, --home without a folder, an unknown command), while 1
    // marks a job that could not be done.
    err << "punchctl: unknown command \"" << name << "\"\n";
    usage(err);
    return 2;
}
