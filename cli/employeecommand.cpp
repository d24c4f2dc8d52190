/*
 * Implements employee export, import and assign on the same sheet and assignment code as the
 * Employee section. Each action parses its own arguments before opening the database, so misuse is
 * reported without touching it. It then loads the language and the list it needs: departments,
 * shifts or terminals. export writes every employee to a workbook, import inserts the rows of one
 * spreadsheet, and assign sends the named employees to the chosen terminals. Results go to out;
 * progress, skipped rows and counts go to err.
 */
#include "employeecommand.h"

#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "dmdevice.h"
#include "employeesheet.h"
#include "employeesheetimport.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "sheettexts.h"
#include "spreadsheetreader.h"
#include "terminalassigner.h"

#include <QDir>
#include <QElapsedTimer>

#include <memory>

namespace {

// Progress on the error stream, at most once a second and at the end.
SheetProgress errProgress(QTextStream &err)
{
    // The lambda is not mutable, so the timer sits behind a shared pointer. Every copy of the
    // callback shares it, and it lives as long as the callback does.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [&err, timer](int done, int total) {
        if (done == total || timer->elapsed() >= 1000) {
            err << "  " << done << " / " << total << Qt::endl;
            timer->restart();
        }
    };
}

// success and fail are the localized words from language list 10, with English fallbacks when the
// list is shorter.
QString success()
{
    return G_List(10).value(1, QStringLiteral("Success"));
}

QString fail()
{
    return G_List(10).value(0, QStringLiteral("Fail"));
}

} // namespace

int EmployeeCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    if (action != QLatin1String("export") && action != QLatin1String("import") && action != QLatin1String("assign"))
        return CommandLine(*this, err).misused(action.isEmpty() ? QStringLiteral("export, import or assign?") : QStringLiteral("unknown action \"%1\"").arg(action));
    if (action == QLatin1String("export"))
        return exportSheet(arguments.mid(1), out, err);
    if (action == QLatin1String("import"))
        return importSheet(arguments.mid(1), out, err);
    return assign(arguments.mid(1), out, err);
}

int EmployeeCommand::exportSheet(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err, QStringLiteral("export"));
    const QCommandLineOption outOption(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    parser.addOptions({outOption});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    // A missing --out and an --out with an empty value both end here, since value() is empty in
    // either case.
    if (parser.value(outOption).isEmpty())
        return parser.misused(QStringLiteral("--out needs the workbook to write"));
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    if (const DbResult loaded = G_LoadDepartments(); !loaded)
        return parser.failed(QStringLiteral("cannot read the departments: ") + loaded.message());
    QList<EmployeeRow> employees;
    if (const DbResult listed = Employees(DM->con1()).list(EmployeeFilter(), &employees); !listed)
        return parser.failed(QStringLiteral("cannot read the employees: ") + listed.message());
    if (employees.isEmpty())
        return parser.failed(QStringLiteral("there are no employees to export"));
    EmployeeSheet sheet;
    // Every row is built against the same translated column list, so rows and headings line up
    // column for column.
    sheet.columns = translatedEmployeeListColumns();
    for (const EmployeeRow &employee : std::as_const(employees))
        sheet.rows << employeeListTexts(employee, sheet.columns, G_List(4));
    // The path actually written comes from workbookFileName, and that path, not the text given to
    // --out, is the one reported on err.
    const QString path = workbookFileName(parser.value(outOption));
    QString problem;
    if (!writeEmployeeWorkbook(path, sheet, G_Msg(7), errProgress(err), &problem))
        return parser.failed(fail() + QStringLiteral(": ") + problem);
    out << success() << Qt::endl;
    err << employees.size() << " employee(s) written to " << QDir::toNativeSeparators(path) << Qt::endl;
    return CommandLine::Done;
}

int EmployeeCommand::importSheet(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err, QStringLiteral("import"));
    QStringList files;
    if (!parser.parse(arguments, &files))
        return CommandLine::Misused;
    // Exactly one positional argument is accepted; no file and several files both give this
    // misuse.
    if (files.size() != 1)
        return parser.misused(QStringLiteral("name one spreadsheet file (.xlsx, .xls or .csv)"));
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    if (const DbResult loaded = G_LoadShifts(); !loaded)
        return parser.failed(QStringLiteral("cannot read the shift rules: ") + loaded.message());
    SheetCells cells;
    QString problem;
    if (!readSpreadsheet(files.first(), &cells, &problem))
        return parser.failed(sheetText(SheetText::Unreadable).arg(QDir::toNativeSeparators(files.first()), problem));
    ImportRules rules;
    // New employees get the id of the first shift rule, or 0 when no shift rules are loaded.
    rules.classId = G_ShiftList.isEmpty() ? 0 : G_ShiftList.value(0).toLongLong();
    rules.disableText = G_List(4).value(1);
    const ImportOutcome outcome = importEmployees(DM->con1(), cells, translatedEmployeeListColumns(), rules, errProgress(err));
    // Only Done goes on. A column mismatch gets language message 24, and a database failure gets
    // its own message.
    switch (outcome.status) {
    case ImportOutcome::Status::FieldsMismatch:
        return parser.failed(G_Msg(24));
    case ImportOutcome::Status::DatabaseFailed:
        return parser.failed(outcome.message);
    case ImportOutcome::Status::Done:
        break;
    }
    // Refused rows do not make the command fail. They are listed on err with their sheet row and
    // reason, and out gets only the inserted count, e.g. "Success:12".
    for (const RefusedImportRow &row : outcome.refused)
        err << "row " << row.sheetRow << " skipped: " << row.reason << "\n";
    out << success() << ':' << outcome.inserted << Qt::endl;
    return CommandLine::Done;
}

int EmployeeCommand::assign(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err, QStringLiteral("assign"));
    const QCommandLineOption deviceOption(QStringLiteral("device"), QString(), QStringLiteral("N"));
    parser.addOptions({deviceOption});
    QStringList numbers;
    if (!parser.parse(arguments, &numbers))
        return CommandLine::Misused;
    // Both the terminals and the employees are required, and both are checked before the database
    // is opened.
    if (parser.values(deviceOption).isEmpty())
        return parser.misused(QStringLiteral("name the terminals with --device N"));
    if (numbers.isEmpty())
        return parser.misused(QStringLiteral("name the employees by number"));
    QList<qint64> employees;
    // Numbers are parsed and deduplicated in the order given, e.g. "7 3 7" becomes 7, 3. Any
    // non-number aborts before the database is opened.
    for (const QString &number : std::as_const(numbers)) {
        bool ok = false;
        const qint64 userCode = number.toLongLong(&ok);
        if (!ok)
            return parser.misused(QStringLiteral("\"%1\" is no employee number").arg(number));
        if (!employees.contains(userCode))
            employees << userCode;
    }
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    if (const DbResult loaded = G_LoadDevices(); !loaded)
        return parser.failed(QStringLiteral("cannot read the terminals: ") + loaded.message());
    QList<int> chosen;
    // Each --device is checked against the loaded terminals, and the first unknown number ends the
    // command with nothing assigned.
    for (const QString &number : parser.values(deviceOption)) {
        const TDeviceInfo *device = G_FindDevice(number, FindByNumber);
        if (!device)
            return parser.failed(QStringLiteral("no terminal with number \"%1\"").arg(number));
        chosen << device->set.deviceNumber;
    }
    QList<EmployeeRow> known;
    if (const DbResult listed = Employees(DM->con1()).list(EmployeeFilter(), &known); !listed)
        return parser.failed(QStringLiteral("cannot read the employees: ") + listed.message());
    // Every employee number must already exist, and one unknown number aborts before any terminal
    // is contacted.
    for (const qint64 userCode : std::as_const(employees)) {
        if (std::none_of(known.cbegin(), known.cend(), [userCode](const EmployeeRow &row) { return row.userCode == userCode; }))
            return parser.failed(QStringLiteral("no employee with number %1").arg(userCode));
    }

    TDMdevice module;
    TerminalAssigner assigner(module, DM->con1());
    const QList<TerminalChoice> choice = TerminalAssigner::choiceOf(chosen);
    // Nobody is there to answer the screen's question: the work goes on, and the
    // terminals that cannot be reached are named and counted as failed.
    for (const QString &name : assigner.unreachableTerminals(choice))
        err << name << ':' << G_Msg(1) << Qt::endl;
    const AssignmentReport report = assigner.apply(choice, employees, errProgress(err));
    // Releases whatever connections the assigner opened through module during apply.
    module.CloseAll();
    // The report text goes to out whether or not every terminal succeeded; only the exit status
    // tells the two apart.
    out << assignmentReportText(report, success(), fail()) << Qt::endl;
    return report.ok() ? CommandLine::Done : CommandLine::Failed;
}
