#include "reportcommand.h"

#include "attendancerun.h"
#include "csvwriter.h"
#include "database.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "reportlayouts.h"
#include "reportwriters.h"
#include "settings.h"

#include <QCommandLineParser>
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
    explicit TerminalProgress(QTextStream &err)
        : m_err(err)
        , m_shown(isatty(STDERR_FILENO) == 1)
    {
    }
    void step(const char *what, int percent)
    {
        if (!m_shown)
            return;
        m_err << "\r" << what << ' ' << percent << '%';
        m_err.flush();
    }
    void done()
    {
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
    QCommandLineParser parser;
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption dept(QStringLiteral("dept"), QString(), QStringLiteral("NUMBER"), QStringLiteral("0"));
    const QCommandLineOption employee(QStringLiteral("employee"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption tables(QStringLiteral("tables"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption layout(QStringLiteral("layout"), QString(), QStringLiteral("LAYOUT"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption outFile(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    parser.addOptions({from, to, dept, employee, tables, layout, format, outFile});
    auto usage = [&](const QString &problem) {
        err << "punchctl report: " << problem << "\nusage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    };
    if (!parser.parse(QStringList{name()} + arguments) || !parser.positionalArguments().isEmpty())
        return usage(parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText());
    const QDate first = QDate::fromString(parser.value(from), Qt::ISODate);
    const QDate last = QDate::fromString(parser.value(to), Qt::ISODate);
    if (!first.isValid() || !last.isValid())
        return usage(QStringLiteral("--from and --to need dates written yyyy-MM-dd"));
    if (first > last)
        return usage(QStringLiteral("--from (%1) is after --to (%2)").arg(parser.value(from), parser.value(to)));
    if (last > first.addYears(MaxPeriodYears))
        return usage(QStringLiteral("the period is longer than %1 years; run one report per year").arg(MaxPeriodYears));
    bool deptOk = false;
    const qint64 deptId = parser.value(dept).toLongLong(&deptOk);
    if (!deptOk)
        return usage(QStringLiteral("--dept needs a department number"));
    const bool writeTables = parser.isSet(tables);
    const auto chosenLayout = G_LayoutFromName(parser.value(layout));
    const auto chosenFormat = G_FormatFromName(parser.value(format));
    if (writeTables == parser.isSet(layout))
        return usage(QStringLiteral("give either --tables DIR or --layout LAYOUT --format FORMAT --out FILE"));
    if (!writeTables) {
        if (!chosenLayout)
            return usage(QStringLiteral("unknown layout \"%1\"").arg(parser.value(layout)));
        if (!chosenFormat)
            return usage(QStringLiteral("--format needs pdf, csv or xlsx"));
        if (!parser.isSet(outFile))
            return usage(QStringLiteral("--out needs a file name"));
        if (G_LayoutIsShift(*chosenLayout) != (G_SalaryType == 1))
            return usage(QStringLiteral("layout \"%1\" belongs to the %2 calculation, but the salary type in force is %3")
                             .arg(parser.value(layout), G_LayoutIsShift(*chosenLayout) ? QStringLiteral("shift") : QStringLiteral("hourly"),
                                  G_SalaryType == 1 ? QStringLiteral("monthly (shift rules)") : QStringLiteral("hourly (time-card rules)")));
    }

    TDM dm;
    if (!openDatabase(dm, err))
        return 1;
    G_LoadLanguage();
    G_ApplyDateFormat();
    G_LoadDepartments();
    AttendanceRun run(G_SalaryType);
    const QList<ReportEmployee> employees = AttendanceRun::employees(deptId, parser.value(employee));
    if (employees.isEmpty()) {
        err << "punchctl report: no employee matched" << Qt::endl;
        return 1;
    }
    ReportTables result = ReportTables::forSalaryType(G_SalaryType);
    QString error;
    TerminalProgress progress(err);
    const bool calculated = run.run(employees, first, last, result, [&progress](int percent) { progress.step("calculating", percent); }, &error);
    progress.done();
    if (!calculated) {
        err << "punchctl report: " << error << Qt::endl;
        return 1;
    }
    if (!writeTables) {
        const QString formName = G_SalaryType == 1 ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0");
        const QString path = parser.value(outFile);
        const bool written = G_ExportReport(*chosenLayout, result, first, last, formName, *chosenFormat, path, QDateTime::currentDateTime(),
                                            [&progress](int percent) {
                                                progress.step("writing", percent);
                                                return true;
                                            },
                                            &error);
        progress.done();
        if (!written) {
            err << "punchctl report: cannot write " << path << ": " << error << Qt::endl;
            return 1;
        }
        out << employees.size() << " employees, " << G_LayoutName(*chosenLayout) << " report written to " << path << Qt::endl;
        return 0;
    }
    const QDir folder(parser.value(tables));
    if (!QDir().mkpath(folder.path())) {
        err << "punchctl report: cannot create " << folder.path() << Qt::endl;
        return 1;
    }
    const struct
    {
        const char *file;
        const MemTable *table;
    } outputs[] = {{"MemUser.csv", &result.MemUser}, {"MemTemp.csv", &result.MemTemp}, {"MemUClass.csv", &result.MemUClass}};
    for (const auto &output : outputs) {
        const QString path = folder.filePath(QString::fromLatin1(output.file));
        if (!G_WriteTableCsv(*output.table, path, &error)) {
            err << "punchctl report: cannot write " << path << ": " << error << Qt::endl;
            return 1;
        }
    }
    out << employees.size() << " employees, " << result.MemUClass.rowCount() << " detail rows written to " << folder.path() << Qt::endl;
    return 0;
}
