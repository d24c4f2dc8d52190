// Measures the employee spreadsheet exchange: a 10,000-employee workbook written by the
// export, read back, and imported into a fresh database (one transaction, a savepoint per
// row), then imported a second time, when every row is refused as already there.

#include "apppath.h"
#include "databasecreator.h"
#include "departments.h"
#include "dm.h"
#include "employeesheet.h"
#include "employeesheetimport.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "settings.h"
#include "spreadsheetreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The number of rows written to the workbook, and the count each import pass is checked against:
// all inserted the first time, all refused the second.
constexpr int EmployeeCount = 10000;

double seconds(const QElapsedTimer &timer)
{
    // Converts nanoseconds to seconds as a double, e.g. 2,350,000,000 ns gives 2.35.
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Passed to G_SetAppPath, so the database below is created under G_AppPath. QTemporaryDir
    // deletes the folder when home goes out of scope.
    QTemporaryDir home;
    G_SetAppPath(home.path());
    G_LoadSettings();
    G_LoadLanguage();
    QString error;
    if (!createDatabase(G_AppPath + QStringLiteral("VOX_Lite.db"), QStringLiteral("Admin"), QStringLiteral("bench1"), &error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    TDM dm;
    if (!dm.connectTo(G_DBConnection, &error)) {
        fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    Departments departments(dm.con1());
    // Adds twenty named departments. A refused add ends the run with exit code 1 and no message.
    for (int d = 1; d <= 20; ++d) {
        if (!departments.add(QStringLiteral("Department %1").arg(d)).ok())
            return 1;
    }
    if (!G_LoadDepartments().ok())
        return 1;

    EmployeeSheet sheet;
    sheet.columns = employeeListColumns();
    for (int i = 1; i <= EmployeeCount; ++i) {
        EmployeeRow row;
        row.userCode = i;
        row.name = QStringLiteral("Employee %1").arg(i);
        // i % 21 spreads rows over 0 to 20: employee 5 gets 5, employee 21 gets 0, and employee 22
        // gets 1.
        row.deptId = i % 21;
        // Every third employee gets "-1" and the others get 100000 + i, e.g. employee 7 gets
        // "100007" and employee 9 gets "-1".
        row.cardNumber = i % 3 ? QString::number(100000 + i) : QStringLiteral("-1");
        row.openDoor = i % 2;
        // G_List(4) also supplies rules.disableText below, so the texts written and the import
        // rules come from the same list.
        sheet.rows << employeeListTexts(row, sheet.columns, G_List(4));
    }
    const QString path = home.filePath(QStringLiteral("staff.xlsx"));
    QElapsedTimer timer;
    // Only the workbook write is timed; building the rows above is not.
    timer.start();
    if (!writeEmployeeWorkbook(path, sheet, G_Msg(7), {}, &error)) {
        fprintf(stderr, "bench: export failed: %s\n", qPrintable(error));
        return 1;
    }
    const double exported = seconds(timer);

    timer.restart();
    SheetCells cells;
    if (!readSpreadsheet(path, &cells, &error)) {
        fprintf(stderr, "bench: reading failed: %s\n", qPrintable(error));
        return 1;
    }
    const double read = seconds(timer);

    ImportRules rules;
    rules.disableText = G_List(4).value(1);
    timer.restart();
    const ImportOutcome first = importEmployees(dm.con1(), cells, sheet.columns, rules, {});
    const double imported = seconds(timer);
    timer.restart();
    // Uses the same cells and connection again. The first pass's rows are now stored, so this pass
    // must store none and refuse all EmployeeCount rows.
    const ImportOutcome again = importEmployees(dm.con1(), cells, sheet.columns, rules, {});
    const double refused = seconds(timer);
    // Any deviation from the expected counts, or a first pass that did not end as Done, is
    // reported with both passes' messages joined, and the run exits with code 1.
    if (first.status != ImportOutcome::Status::Done || first.inserted != EmployeeCount || again.inserted != 0
        || again.refused.size() != EmployeeCount) {
        fprintf(stderr, "bench: import failed (%d stored, then %d stored): %s\n", first.inserted, again.inserted,
                qPrintable(first.message + again.message));
        return 1;
    }
    printf("export of %d employees:       %6.2f s\n", EmployeeCount, exported);
    printf("reading the workbook:            %6.2f s\n", read);
    // Rows per second is EmployeeCount divided by the import time, e.g. 10000 rows in 2.5 s prints
    // 4000.
    printf("import into an empty database:   %6.2f s (%.0f rows/s)\n", imported, EmployeeCount / imported);
    printf("import again, every row refused: %6.2f s\n", refused);
    // The export time is left out of this sum.
    printf("read + import:                   %6.2f s  (goal: seconds)\n", read + imported);
    return 0;
}
