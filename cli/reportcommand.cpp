/*
 * Runs the attendance calculation over a period and writes the result to files. First it checks
 * the dates, the department and the output choice. Then it opens the database, loads the language,
 * date format and departments, and selects the employees. AttendanceRun fills tables chosen by the
 * salary type in force. The result is written either as three working tables in CSV files or as
 * one report layout in the chosen format. Every misuse is detected before the database is opened.
 * TerminalProgress shows the percentage of each phase on one terminal line and clears it
 * afterwards.
 */
#include "reportcommand.h"

#include "attendancerun.h"
#include "commandline.h"
#include "csvwriter.h"
#include "database.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "reportlayouts.h"
#include "reportwriters.h"
#include "settings.h"

#include <QDateTime>
#include <QDir>

#include <unistd.h>

namespace {

// A longer period is almost certainly a typing error, and would only fill the memory.
constexpr int MaxPeriodYears = 5;

// Percentages on one line of a terminal; nothing when standard error is a file or pipe.
class TerminalProgress
{
public:
    // Progress is shown only when standard error is a terminal, so redirected output gets no
    // carriage returns or escape codes.
    explicit TerminalProgress(QTextStream &err)
        : m_err(err)
        , m_shown(isatty(STDERR_FILENO) == 1)
    {
    }
    void step(const char *what, int percent)
    {
        if (!m_shown)
            return;
        // The carriage return rewrites the same line at each step, for example "calculating 40%"
        // and then "calculating 41%".
        m_err << "\r" << what << ' ' << percent << '%';
        m_err.flush();
    }
    void done()
    {
        // Returns to the start of the line and erases it, so the next message begins on a clean
        // line.
        if (m_shown)
            m_err << "\r\x1b[K" << Qt::flush;
    }

private:
    QTextStream &m_err;
    bool m_shown;
};

} // namespace

int ReportCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err);
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
    // The department defaults to "0", which is passed to the employee selection unchanged.
    const QCommandLineOption dept(QStringLiteral("dept"), QString(), QStringLiteral("NUMBER"), QStringLiteral("0"));
    const QCommandLineOption employee(QStringLiteral("employee"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption tables(QStringLiteral("tables"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption layout(QStringLiteral("layout"), QString(), QStringLiteral("LAYOUT"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption outFile(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    parser.addOptions({from, to, dept, employee, tables, layout, format, outFile});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    // Qt::ISODate accepts yyyy-MM-dd. A missing option gives an empty string and so an invalid
    // date, which is caught just below.
    const QDate first = QDate::fromString(parser.value(from), Qt::ISODate);
    const QDate last = QDate::fromString(parser.value(to), Qt::ISODate);
    if (!first.isValid() || !last.isValid())
        return parser.misused(QStringLiteral("--from and --to need dates written yyyy-MM-dd"));
    if (first > last)
        return parser.misused(QStringLiteral("--from (%1) is after --to (%2)").arg(parser.value(from), parser.value(to)));
    // The limit is measured from the first day. With --from 2020-03-01, --to 2025-03-01 is
    // accepted and 2025-03-02 is refused.
    if (last > first.addYears(MaxPeriodYears))
        return parser.misused(QStringLiteral("the period is longer than %1 years; run one report per year").arg(MaxPeriodYears));
    bool deptOk = false;
    // Any integer passes, including a negative one. Only text that is not a number is refused.
    const qint64 deptId = parser.value(dept).toLongLong(&deptOk);
    if (!deptOk)
        return parser.misused(QStringLiteral("--dept needs a department number"));
    const bool writeTables = parser.isSet(tables);
    // Both names are looked up even in tables mode, where the results go unused.
    const auto chosenLayout = G_LayoutFromName(parser.value(layout));
    const auto chosenFormat = G_FormatFromName(parser.value(format));
    // Exactly one of --tables and --layout must be given, so both or neither is a misuse. In
    // tables mode, --format and --out are not checked.
    if (writeTables == parser.isSet(layout))
        return parser.misused(QStringLiteral("give either --tables DIR or --layout LAYOUT --format FORMAT --out FILE"));
    if (!writeTables) {
        if (!chosenLayout)
            return parser.misused(QStringLiteral("unknown layout \"%1\"").arg(parser.value(layout)));
        if (!chosenFormat)
            return parser.misused(QStringLiteral("--format needs pdf, csv or xlsx"));
        if (!parser.isSet(outFile))
            return parser.misused(QStringLiteral("--out needs a file name"));
        // A shift layout needs salary type 1, and any other layout needs a different salary type.
        // The message names the calculation that each side belongs to.
        if (G_LayoutIsShift(*chosenLayout) != (G_SalaryType == 1))
            return parser.misused(QStringLiteral("layout \"%1\" belongs to the %2 calculation, but the salary type in force is %3")
                             .arg(parser.value(layout), G_LayoutIsShift(*chosenLayout) ? QStringLiteral("shift") : QStringLiteral("hourly"),
                                  G_SalaryType == 1 ? QStringLiteral("monthly (shift rules)") : QStringLiteral("hourly (time-card rules)")));
    }

    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    G_ApplyDateFormat();
    if (const DbResult loaded = G_LoadDepartments(); !loaded)
        return parser.failed(QStringLiteral("cannot read the departments: ") + loaded.message());
    QList<ReportEmployee> employees;
    if (const DbResult listed = AttendanceRun::employees(dm.con1(), deptId, parser.value(employee), &employees); !listed)
        return parser.failed(QStringLiteral("cannot read the employees: ") + listed.message());
    if (employees.isEmpty())
        return parser.failed(QStringLiteral("no employee matched"));
    AttendanceRun run(AttendanceInputs::ofProgram());
    // The result tables are chosen by the same salary type as the layout check above.
    ReportTables result = ReportTables::forSalaryType(G_SalaryType);
    QString error;
    TerminalProgress progress(err);
    const DbResult calculated = run.run(employees, first, last, result, [&progress](int percent) { progress.step("calculating", percent); });
    // Clears the progress line before any calculation error is printed.
    progress.done();
    if (!calculated)
        return parser.failed(calculated.message());
    if (!writeTables) {
        // The form name passed to the export also follows the salary type.
        const QString formName = G_SalaryType == 1 ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0");
        const QString path = parser.value(outFile);
        const bool written = G_ExportReport(*chosenLayout, result, first, last, formName, *chosenFormat, path, QDateTime::currentDateTime(),
                                            [&progress](int percent) {
                                                progress.step("writing", percent);
                                                return true;
                                            },
                                            &error);
        progress.done();
        if (!written)
            return parser.failed(QStringLiteral("cannot write %1: %2").arg(path, error));
        out << employees.size() << " employees, " << G_LayoutName(*chosenLayout) << " report written to " << path << Qt::endl;
        return CommandLine::Done;
    }
    const QDir folder(parser.value(tables));
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path()))
        return parser.failed(QStringLiteral("cannot create ") + folder.path());
    // Pairs each file name with the result table it receives. The first failed write ends the
    // command, and files written before it remain.
    const struct
    {
        const char *file;
        const MemTable *table;
    } outputs[] = {{"MemUser.csv", &result.MemUser}, {"MemTemp.csv", &result.MemTemp}, {"MemUClass.csv", &result.MemUClass}};
    for (const auto &output : outputs) {
        const QString path = folder.filePath(QString::fromLatin1(output.file));
        if (!G_WriteTableCsv(*output.table, path, &error))
            return parser.failed(QStringLiteral("cannot write %1: %2").arg(path, error));
    }
    // The row count reported is that of MemUClass.
    out << employees.size() << " employees, " << result.MemUClass.rowCount() << " detail rows written to " << folder.path() << Qt::endl;
    return CommandLine::Done;
}
