/*
 * Puts employees on the chosen terminals and takes them off the others through the device module,
 * keeping the database's record of which terminal holds whom in step. apply goes employee by
 * employee: it clears the employee's recorded assignments, then applyOne handles each terminal of
 * the choice. On each terminal the employee is deleted; on a chosen one the assignment is
 * recorded, the user and fingerprints are uploaded, and the record is withdrawn when the upload
 * falls short. Failures are gathered per terminal in the report, and a database refusal stops the
 * whole run.
 */
#include "terminalassigner.h"

#include "dmdevice.h"
#include "fingerprints.h"
#include "globallists.h"
#include "sheettexts.h"
#include "terminalusers.h"

#include <algorithm>

namespace {

// Terminals are looked up by their number given as text; the result is null when the device list
// has no such number.
TDeviceInfo *terminalNumbered(int deviceNumber)
{
    return G_FindDevice(QString::number(deviceNumber), FindByNumber);
}

// Falls back to the number, so a terminal no longer in the list can still be named in a report.
QString terminalName(int deviceNumber)
{
    const TDeviceInfo *device = terminalNumbered(deviceNumber);
    return device ? device->set.name : QString::number(deviceNumber);
}

// Keeps one AssignmentFailure per terminal, created at its first failure. A terminal failing for
// employees 7 and then 9 gives a single entry listing 7, 9.
void noteFailure(QList<AssignmentFailure> &failures, int deviceNumber, qint64 userCode)
{
    auto found = std::find_if(failures.begin(), failures.end(), [deviceNumber](const AssignmentFailure &f) { return f.deviceNumber == deviceNumber; });
    if (found == failures.end()) {
        failures.append({deviceNumber, terminalName(deviceNumber), {}});
        found = failures.end() - 1;
    }
    found->employees.append(userCode);
}

// The device module's own progress belongs to the Devices section; it stays quiet while
// an assignment runs.
class QuietModule
{
public:
    // Takes the callback out, leaving null in the module, and puts it back on destruction,
    // including on every early return from apply.
    explicit QuietModule(TDMdevice &module)
        : m_module(module)
        , m_saved(std::exchange(module.ProgressCallback, nullptr))
    {
    }
    ~QuietModule() { m_module.ProgressCallback = std::move(m_saved); }
    // Copying would put the saved callback back twice.
    QuietModule(const QuietModule &) = delete;
    QuietModule &operator=(const QuietModule &) = delete;

private:
    TDMdevice &m_module;
    std::function<void(int, int)> m_saved;
};

} // namespace

TerminalAssigner::TerminalAssigner(TDMdevice &module, QSqlDatabase db)
    : m_module(module)
    , m_db(std::move(db))
{
}

QList<TerminalChoice> TerminalAssigner::choiceOf(const QList<int> &assigned)
{
    QList<TerminalChoice> choice;
    // Follows G_DeviceList order; a terminal is ticked when its number is in `assigned`.
    for (const auto &device : G_DeviceList)
        choice.append({device->set.deviceNumber, assigned.contains(device->set.deviceNumber)});
    return choice;
}

QStringList TerminalAssigner::unreachableTerminals(const QList<TerminalChoice> &choice)
{
    QStringList names;
    for (const TerminalChoice &terminal : choice) {
        // Each terminal's connection is opened, so this call talks to every terminal of the
        // choice, ticked or not.
        if (!m_module.OpenComm(terminalNumbered(terminal.deviceNumber)))
            names << terminalName(terminal.deviceNumber);
    }
    return names;
}

AssignmentReport TerminalAssigner::apply(const QList<TerminalChoice> &choice, const QList<qint64> &employees, const SheetProgress &progress)
{
    // Lives for the whole of apply, so every return restores the module's progress.
    QuietModule quiet(m_module);
    AssignmentReport report;
    TerminalUsers assignments(m_db);
    const int total = static_cast<int>(employees.size());
    for (int k = 0; k < total; ++k) {
        const qint64 userCode = employees.at(k);
        // Clearing first means the records for this employee afterwards hold only what applyOne
        // records now. A refusal ends the run, and employees before this one stay as already
        // handled.
        if (const DbResult cleared = assignments.unassignEverywhere(userCode); !cleared) {
            report.databaseProblem = cleared.message();
            return report;
        }
        for (const TerminalChoice &terminal : choice) {
            // applyOne returns false both when a terminal fails and when the database refuses.
            // Only a set databaseProblem tells them apart, so it is checked before the terminal is
            // noted as failed.
            if (!applyOne(terminal, userCode, &report.databaseProblem)) {
                if (!report.databaseProblem.isEmpty())
                    return report;
                noteFailure(report.failures, terminal.deviceNumber, userCode);
            }
        }
        // Progress counts employees, not terminals: with 3 employees it reports (1,3), (2,3),
        // (3,3).
        if (progress)
            progress(k + 1, total);
    }
    return report;
}

bool TerminalAssigner::applyOne(const TerminalChoice &choice, qint64 userCode, QString *databaseProblem)
{
    TDeviceInfo *device = terminalNumbered(choice.deviceNumber);
    // An unreachable terminal is left as it was and counts as failed; nothing is written to the
    // database for it.
    if (!m_module.OpenComm(device))
        return false;
    const bool deleted = m_module.DeleteUser(device, userCode);
    // For a terminal not chosen, the result is whether the delete succeeded.
    if (!choice.assigned)
        return deleted;
    // A terminal that never held the employee may refuse the delete; what counts for a
    // chosen terminal is that it takes the employee afresh.
    QList<FingerTemplate> templates;
    if (const DbResult listed = Fingerprints(m_db).templatesOf(userCode, &templates); !listed) {
        *databaseProblem = listed.message();
        return false;
    }
    // The upload reads the employee through this assignment, so it is recorded first,
    // and taken back when the terminal does not take everything. No transaction spans
    // the exchanges: the database stays free for others while a terminal answers.
    TerminalUsers assignments(m_db);
    if (const DbResult assigned = assignments.assign(choice.deviceNumber, userCode, 0); !assigned) {
        *databaseProblem = assigned.message();
        return false;
    }
    // Success needs the user upload and a fingerprint count equal to the templates held. With 2
    // templates and UploadFinger returning 1, the assignment is withdrawn.
    if (m_module.UploadUsers(device, userCode) && m_module.UploadFinger(device, userCode) == templates.size())
        return true;
    // When the withdrawal is refused too, databaseProblem is set, so apply stops.
    if (const DbResult withdrawn = assignments.unassign(choice.deviceNumber, userCode); !withdrawn)
        *databaseProblem = withdrawn.message();
    return false;
}

QString assignmentReportText(const AssignmentReport &report, const QString &success, const QString &fail)
{
    // ok holds only with no terminal failures and no database problem.
    if (report.ok())
        return success;
    QStringList lines;
    for (const AssignmentFailure &failure : report.failures) {
        QStringList numbers;
        for (const qint64 userCode : failure.employees)
            numbers << QString::number(userCode);
        // With the English text, terminal "Gate", fail "Fail" and employees 7 and 9 give
        // "Gate:Fail (7, 9)".
        lines << sheetText(SheetText::TerminalFailed).arg(failure.terminal, fail, numbers.join(QStringLiteral(", ")));
    }
    // The database's words come last, after the terminal lines.
    if (!report.databaseProblem.isEmpty())
        lines << report.databaseProblem;
    return lines.join(QLatin1Char('\n'));
}
