#include "reportcommand.h"

#include "attendancerun.h"
#include "csvwriter.h"
#include "database.h"
#include "datehelpers.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "settings.h"

#include <QCommandLineParser>
#include <QDir>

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
    bool deptOk = false;
    const qint64 deptId = parser.value(dept).toLongLong(&deptOk);
    if (!deptOk)
        return usage(QStringLiteral("--dept needs a department number"));
    if (!parser.isSet(tables))
        return usage(QStringLiteral("give --tables DIR"));

    TDM dm;
    if (!openDatabase(dm, err))
        return 1;
    G_LoadLanguage();
    G_ApplyDateFormat();
    G_LoadDepartments();
    AttendanceRun run(G_SalaryType);
    const QList<ReportEmployee> employees = AttendanceRun::employees(deptId, parser.value(employee));
    ReportTables result = ReportTables::forSalaryType(G_SalaryType);
    QString error;
    if (!run.run(employees, first, last, result, {}, &error)) {
        err << "punchctl report: " << error << Qt::endl;
        return 1;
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
        if (!G_WriteTextFile(path, G_TableToCsv(*output.table), &error)) {
            err << "punchctl report: cannot write " << path << ": " << error << Qt::endl;
            return 1;
        }
    }
    out << employees.size() << " employees, " << result.MemUClass.rowCount() << " detail rows written to " << folder.path() << Qt::endl;
    return 0;
}
