/*
 * Implements finger enroll without a window. It checks the options, confirms the employee exists
 * and reads the fingers and templates already stored for them. It then drives a FingerEnrollment,
 * on the scanner library of the program folder, for at most the given number of ticks. Each change
 * of the enrollment's status text is printed once on out. Only when a fingerprint is taken are the
 * employee's stored fingers replaced with the enrollment's result.
 */
#include "fingercommand.h"

#include "apppath.h"
#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "employees.h"
#include "fingerenrollment.h"
#include "fingerprints.h"
#include "language.h"
#include "scannerlibrary.h"

#include <QThread>

namespace {

// What ended the ticks.
enum class Ending { Enrolled, NoLibrary, OutOfPolls };

// Ticks the enrollment as the panel's timers would, without a window: polls until the
// scanner answers, then reads the sensor until a fingerprint is taken. Every tick counts
// against `polls`.
Ending drive(FingerEnrollment &enrollment, int target, int polls)
{
    // started makes enroll run only once: after the first poll that allows enrolling, later polls
    // just wait.
    bool started = false;
    for (int used = 0; used < polls;) {
        // While stepping, each tick reads the sensor; stepping is checked before polling.
        if (enrollment.stepping()) {
            enrollment.step();
            ++used;
            if (enrollment.finished())
                return Ending::Enrolled;
            // There is no sleep after the last allowed tick, so a budget of N ticks never waits
            // after the Nth.
            if (used < polls)
                QThread::msleep(FingerEnrollment::StepInterval);
            continue;
        }
        // Neither stepping nor polling means the enrollment has stopped by itself. The loop ends,
        // and libraryFailed decides the outcome.
        if (!enrollment.polling())
            break;
        enrollment.poll();
        ++used;
        if (enrollment.libraryFailed())
            return Ending::NoLibrary;
        // Enrolling starts on the poll that first enables it, with no poll interval in between.
        // For example, with 600 polls and the scanner ready on the third poll, at most 597 steps
        // remain.
        if (enrollment.enrollEnabled() && !started) {
            started = true;
            enrollment.enroll(target);
        } else if (used < polls) {
            QThread::msleep(FingerEnrollment::PollInterval);
        }
    }
    return enrollment.libraryFailed() ? Ending::NoLibrary : Ending::OutOfPolls;
}

} // namespace

int FingerCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    if (action != QLatin1String("enroll"))
        return CommandLine(*this, err).misused(action.isEmpty() ? QStringLiteral("enroll?") : QStringLiteral("unknown action \"%1\"").arg(action));
    CommandLine parser(*this, err, action);
    const QCommandLineOption employeeOption(QStringLiteral("employee"), QString(), QStringLiteral("N"));
    const QCommandLineOption fidOption(QStringLiteral("fid"), QString(), QStringLiteral("1|2"));
    // The default is 600 ticks; the time this takes depends on FingerEnrollment's poll and step
    // intervals.
    const QCommandLineOption pollsOption(QStringLiteral("polls"), QString(), QStringLiteral("N"), QStringLiteral("600"));
    parser.addOptions({employeeOption, fidOption, pollsOption});
    if (!parser.parse(arguments.mid(1)))
        return CommandLine::Misused;
    bool employeeOk = false;
    const qint64 userCode = parser.value(employeeOption).toLongLong(&employeeOk);
    const QString fid = parser.value(fidOption);
    bool pollsOk = false;
    const int polls = parser.value(pollsOption).toInt(&pollsOk);
    if (!parser.isSet(employeeOption) || !employeeOk)
        return parser.misused(QStringLiteral("--employee needs an employee number"));
    // fid stays text for the messages and becomes the target finger number only when the
    // enrollment is driven.
    if (fid != QLatin1String("1") && fid != QLatin1String("2"))
        return parser.misused(QStringLiteral("--fid needs 1 or 2"));
    if (!pollsOk || polls < 1)
        return parser.misused(QStringLiteral("--polls needs a number of 1 or more"));

    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    Employees employees(DM->con1());
    bool found = false;
    if (const DbResult checked = employees.exists(userCode, &found); !checked)
        return parser.failed(checked.message());
    if (!found)
        return parser.failed(QStringLiteral("no employee with number %1").arg(userCode));
    QList<int> storedFingers;
    QList<FingerTemplate> stored;
    const Fingerprints fingerprints(DM->con1());
    // The templates are read only when the finger list was read, and either failure ends the
    // command.
    DbResult read = fingerprints.fingersOf(userCode, &storedFingers);
    if (read)
        read = fingerprints.templatesOf(userCode, &stored);
    if (!read)
        return parser.failed(read.message());

    ScannerLibrary library(G_AppPath);
    FingerEnrollment enrollment(library);
    QString shown;
    enrollment.changed = [&enrollment, &shown, &out] {
        if (enrollment.statusText() != shown) {
            shown = enrollment.statusText();
            out << shown << Qt::endl;
        }
    };
    // As if the panel were opened on this employee, so the other fingerprint stays.
    enrollment.resetFor(storedFingers);
    enrollment.open(stored);
    const Ending ending = drive(enrollment, fid.toInt(), polls);
    enrollment.close();
    if (ending == Ending::NoLibrary)
        return parser.failed(enrollment.libraryProblem());
    if (ending == Ending::OutOfPolls)
        return parser.failed(QStringLiteral("no fingerprint was enrolled within %1 polls").arg(polls));
    // An empty result becomes an empty list for replaceFingers.
    const DbResult saved = employees.replaceFingers(userCode, enrollment.fingersToStore().value_or(QList<FingerTemplate>()));
    if (!saved)
        return parser.failed(saved.message());
    out << "Stored fingerprint " << fid << " of employee " << userCode << Qt::endl;
    return CommandLine::Done;
}
