// The widget-free core of the employee spreadsheets: reading workbooks and CSV files,
// writing the export, and importing rows into the database.

#include "dm.h"
#include "employeesheet.h"
#include "employeesheetimport.h"
#include "fixtures.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "settings.h"
#include "spreadsheetreader.h"
#include "sqlhelpers.h"
#include "testhome.h"
#include "ziparchive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The SHEET_FIXTURES macro must expand to a string literal, since it is pasted next to "/" at
// compile time, and the name is read as Latin-1, so fixture names stay plain ASCII.
QString fixture(const char *name)
{
    return QStringLiteral(SHEET_FIXTURES "/") + QString::fromLatin1(name);
}

// A part of a zip file as text ("" when missing).
QString zipPart(const QString &path, const QString &part)
{
    // A part that is absent and a read that fails both give an empty string, so a contains() check
    // on the result simply fails, and the error text is dropped.
    ZipArchive zip(path);
    QByteArray bytes;
    QString error;
    return zip.read(part, &bytes, &error) ? QString::fromUtf8(bytes) : QString();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, which the broken-file rows would then write
    // out as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY here records the failure and returns from this helper only; the calling
    // test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Feeds rows to the import without reading a file; every other SheetCells member keeps its
// default.
SheetCells sheetOf(const QList<QStringList> &rows)
{
    SheetCells cells;
    cells.rows = rows;
    return cells;
}

// queryRows gives one text per row joined with "|", and a NULL card shows as the word null, so a
// column the import left to the database stays distinct from a card stored as -1.
const QString EmployeeColumns = QStringLiteral("select usercode,name,deptid,ifnull(cardnum,'null'),opendoor,classid from userinfo order by usercode");

// A fresh database for each test, with the two departments and the import rules the expected rows
// are built on.
struct ImportBench
{
    ImportBench()
    {
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        // The company name also counts as a department name: "Morla" under Dept is stored as
        // deptid 0.
        G_CompanyName = QStringLiteral("Morla");
        // Inserted before G_LoadDepartments so that the loaded list gives Sales id 1 and Works id
        // 2, the ids that the expected rows use.
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Works')"));
        QVERIFY(G_LoadDepartments().ok());
        // classId is written into every imported row, which is why each expected row ends in 4,
        // and disableText is the Open Door text that stores opendoor 1; any other text stores 0.
        rules.classId = 4;
        rules.disableText = G_List(4).value(1);
    }
    ImportOutcome import(const SheetCells &cells) const
    {
        // Uses the untranslated list columns and passes no progress callback.
        return importEmployees(DM->con1(), cells, employeeListColumns(), rules, {});
    }
    TestHome home;
    TDM dm;
    ImportRules rules;
};

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryKindOfFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<QStringList>>("rows");
        // Rows keep their ragged lengths: trailing blanks are not padded, so Ray has four cells,
        // and "x9" has two.
        QTest::newRow("xls written by an office program")
            << fixture("employees.xls")
            << QList<QStringList>{{"usercode", "NAME", "dept", "Card No.", "open door"},
                                  {"101", "Dana", "sales", "5551", "DISABLE"},
                                  {"102", "Zoë Ångström", "2", "", "Enable"},
                                  {"103", "Ray", "Nowhere", "77"},
                                  {"x9", "Not a number"}};
        // The first column is blank, the empty fourth row stays an empty list, and a cell in
        // column AA arrives after 26 empty strings, so cell positions are kept exactly.
        QTest::newRow("xlsx with inline, rich and formula texts")
            << fixture("employees-parts.xlsx")
            << QList<QStringList>{{"", "UserCode", "Name", "Dept", "Open Door"},
                                  {"", "201", "Kim", "Works", "TRUE"},
                                  {"", "202", " Lee & Co ", "1.5", "disable"},
                                  {},
                                  QStringList(26, QString()) << "#N/A"};
        // Doubled quotes become one quote, and a quoted CR LF stays inside the field instead of
        // starting a row.
        QTest::newRow("csv with quotes and a line break in a field")
            << fixture("employees.csv")
            << QList<QStringList>{{"UserCode", "Name", "Dept", "Card No.", "Open Door"},
                                  {"301", "Moss, Ann", "Sales", "123", "disable"},
                                  {"302", "Say \"hi\"", "", "", ""},
                                  {"303", "Two\r\nlines", "1", "-1", "Enable"}};
    }
    void readsEveryKindOfFile()
    {
        QFETCH(QString, file);
        QFETCH(QList<QStringList>, rows);
        SheetCells cells;
        QString error;
        QVERIFY2(readSpreadsheet(file, &cells, &error), qPrintable(error));
        // Whole rows are compared, so the number of cells in each row matters as well as their
        // texts.
        QCOMPARE(cells.rows, rows);
    }

    // The extension in the name chooses the reader, so the same bytes can be refused for different
    // reasons; reason only has to be a fragment of the error text.
    void brokenFilesAreRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray xlsx = fileBytes(fixture("employees-parts.xlsx"));
        const QByteArray xls = fileBytes(fixture("employees.xls"));
        QTest::newRow("truncated xlsx") << "cut.xlsx" << xlsx.left(xlsx.size() / 2) << "damaged or cut short";
        QTest::newRow("truncated xls") << "cut.xls" << xls.left(xls.size() / 2) << "damaged or cut short";
        // The first 512 bytes of the workbook, so the file starts like a real one and is still
        // refused.
        QTest::newRow("xls header only") << "head.xls" << xls.left(512) << "damaged or cut short";
        QTest::newRow("empty xlsx") << "empty.xlsx" << QByteArray() << "not a workbook";
        QTest::newRow("text under an xls name") << "text.xls" << QByteArray("UserCode,Name\r\n") << "not a workbook";
        QTest::newRow("csv not in UTF-8") << "latin.csv" << QByteArray("UserCode,Name\r\n1,J\xF6rg\r\n") << "not UTF-8";
        QTest::newRow("csv with an open quote") << "open.csv" << QByteArray("UserCode,Name\r\n1,\"Ann\r\n") << "not closed";
        QTest::newRow("other kind of file") << "staff.txt" << QByteArray("UserCode,Name\r\n") << ".xlsx, .xls and .csv";
        QTest::newRow("missing file") << "" << QByteArray() << "No such file";
    }
    void brokenFilesAreRefusedWithAReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // A missing file still needs the .xlsx name, because the staff.txt row shows that other
        // extensions are refused before the file is opened.
        const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("gone.xlsx") : name);
        if (!name.isEmpty())
            writeBytes(path, bytes);
        SheetCells cells;
        QString error;
        QVERIFY(!readSpreadsheet(path, &cells, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A failed read must leave cells empty rather than partly filled.
        QCOMPARE(cells.rowCount(), 0);
    }

    void workbookNameHasTheWorkbookExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // An existing extension is replaced rather than added to, so .xls and .csv both become
        // .xlsx.
        QTest::newRow("old workbook name") << "/tmp/staff.xls" << "/tmp/staff.xlsx";
        QTest::newRow("no extension") << "/tmp/staff" << "/tmp/staff.xlsx";
        QTest::newRow("other extension") << "/tmp/staff.csv" << "/tmp/staff.xlsx";
        // .xlsx in any letter case is kept as it is.
        QTest::newRow("already a workbook") << "/tmp/staff.XLSX" << "/tmp/staff.XLSX";
        // Only the last path part is searched for an extension, so "v1.2" is not taken for one.
        QTest::newRow("dot in a folder name") << "/tmp/v1.2/staff" << "/tmp/v1.2/staff.xlsx";
    }
    void workbookNameHasTheWorkbookExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(workbookFileName(chosen), written);
    }

    void exportLaysOutTheList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("staff.xlsx"));
        EmployeeSheet sheet;
        sheet.columns = employeeListColumns();
        // Seven texts per row, one for each list column; the first and last are blank.
        sheet.rows = {{"", "7", "Ann", "Sales", "", "Disable", ""}, {"", "12", "=1+1", "Morla", "0042", "Enable", ""}};
        QList<int> progress;
        QString error;
        QVERIFY2(writeEmployeeWorkbook(path, sheet, QStringLiteral("Employee"), [&](int done, int) { progress << done; }, &error),
                 qPrintable(error));
        // The callback receives the count of rows written so far, once per row.
        QCOMPARE(progress, (QList<int>{1, 2}));
        QVERIFY(zipPart(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"Employee\"")));
        // Seven columns A to G, each the grid width div 5 characters wide.
        const QString worksheet = zipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The \1 backreference matches only col elements that cover a single column.
        const QRegularExpression column(QStringLiteral("<col min=\"(\\d+)\" max=\"\\1\" width=\"([0-9.]+)\""));
        QList<int> widths;
        for (auto match = column.globalMatch(worksheet); match.hasNext();)
            widths << static_cast<int>(match.next().captured(2).toDouble());
        QCOMPARE(widths, (QList<int>{3, 15, 16, 17, 16, 17, 3}));
        // "=1+1" and "0042" are not checked this way, and the read below shows that they come back
        // as the same text.
        QVERIFY(worksheet.contains(QStringLiteral("<c r=\"B2\"><v>7</v></c>"))); // the number stays a number
        SheetCells cells;
        QVERIFY(readSpreadsheet(path, &cells, &error));
        // The blank last heading is trailing, so the read gives six cells per row.
        QCOMPARE(cells.rows, (QList<QStringList>{{"", "UserCode", "Name", "Dept", "Card No.", "Open Door"},
                                                 {"", "7", "Ann", "Sales", "", "Disable"},
                                                 {"", "12", "=1+1", "Morla", "0042", "Enable"}}));
        // Hidden files are listed too, so a temporary file left beside the workbook would fail
        // this check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"staff.xlsx"});
    }

    void failedExportLeavesNoPartialFile_data()
    {
        QTest::addColumn<QString>("target");
        // The target's folder does not exist.
        QTest::newRow("folder missing") << "gone/staff.xlsx";
        // The target name is taken by the folder created below.
        QTest::newRow("a folder in the way") << "staff.xlsx";
    }
    void failedExportLeavesNoPartialFile()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        // Made for both rows: in the second it is the target itself, and in both it must survive
        // untouched.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("staff.xlsx")));
        EmployeeSheet sheet;
        sheet.columns = employeeListColumns();
        sheet.rows = {{"", "7", "Ann", "Sales", "", "Enable", ""}};
        QString error;
        QVERIFY(!writeEmployeeWorkbook(dir.filePath(target), sheet, QStringLiteral("Employee"), {}, &error));
        QVERIFY(error.contains(QStringLiteral("cannot be written")));
        // Only the folder may remain, so a failed write must not leave a temporary or partial file
        // next to the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"staff.xlsx"});
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("staff.xlsx"))).isDir());
    }

    void importConvertsEachField_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        // Each expected row holds the fields in the order of EmployeeColumns.
        QTest::addColumn<QStringList>("stored"); // usercode|name|deptid|cardnum|opendoor|classid
        const QStringList all{"UserCode", "Name", "Dept", "Card No.", "Open Door"};
        // Only the configured disable text stores 1, compared in any letter case; "Enable" stores
        // 0.
        QTest::newRow("disable in any letter case") << QList<QStringList>{all, {"1", "A", "", "", "dIsAbLe"}, {"2", "B", "", "", "Enable"}}
                                                    << QStringList{"1|A|0|-1|1|4", "2|B|0|-1|0|4"};
        // Spaces around the card are trimmed, so " 0042 " is stored as 42.
        QTest::newRow("card: empty or not a number gives -1")
            << QList<QStringList>{all, {"1", "A", "", "", ""}, {"2", "B", "", "12a", ""}, {"3", "C", "", " 0042 ", ""}}
            << QStringList{"1|A|0|-1|0|4", "2|B|0|-1|0|4", "3|C|0|42|0|4"};
        // A number is stored as the id even when no such department exists (9), a name is matched
        // in any letter case (sALES gives 1), and an unknown name gives 0.
        QTest::newRow("department by number or by name")
            << QList<QStringList>{all, {"1", "A", "2", "", ""}, {"2", "B", "sALES", "", ""}, {"3", "C", "Morla", "", ""}, {"4", "D", "Gone", "", ""}, {"5", "E", "9", "", ""}}
            << QStringList{"1|A|2|-1|0|4", "2|B|1|-1|0|4", "3|C|0|-1|0|4", "4|D|0|-1|0|4", "5|E|9|-1|0|4"};
        // Without Dept, Card No. or Open Door columns, the card stays NULL and deptid and opendoor
        // come out 0.
        QTest::newRow("only number and name: the rest is the database's")
            << QList<QStringList>{{"Name", "UserCode"}, {"A", "1"}} << QStringList{"1|A|0|null|0|4"};
        // The columns are matched by heading and not by position; the blank first heading and the
        // unknown "Remark" column are passed over.
        QTest::newRow("headings in any case and order, unknown ones ignored")
            << QList<QStringList>{{"", "open door", "Remark", "USERCODE", "name"}, {"", "disable", "x", "8", "H"}}
            << QStringList{"8|H|0|null|1|4"};
        QTest::newRow("a heading twice fills its field from the first")
            << QList<QStringList>{{"UserCode", "Name", "Name"}, {"1", "First", "Second"}} << QStringList{"1|First|0|null|0|4"};
    }
    void importConvertsEachField()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, stored);
        ImportBench bench;
        const ImportOutcome outcome = bench.import(sheetOf(rows));
        QCOMPARE(outcome.status, ImportOutcome::Status::Done);
        // Every data row must be inserted, not merely some.
        QCOMPARE(outcome.inserted, stored.size());
        QCOMPARE(queryRows(EmployeeColumns), stored);
    }

    void importSkipsRefusedRows()
    {
        ImportBench bench;
        // A usercode that already exists, so the sheet row using it has to be refused.
        execSql(QStringLiteral("insert into userinfo (usercode,name) values (5,'Old')"));
        QList<int> progress;
        const ImportOutcome outcome = importEmployees(
            DM->con1(),
            sheetOf({{"UserCode", "Name"}, {"5", "Taken"}, {"6", "New"}, {"6", "Twice"}, {"x", "Bad"}, {}, {"7", "Last"}}),
            employeeListColumns(), bench.rules, [&](int done, int total) { progress << done * 100 / total; });
        QCOMPARE(outcome.status, ImportOutcome::Status::Done);
        QCOMPARE(outcome.inserted, 2);
        QStringList refused;
        for (const RefusedImportRow &row : outcome.refused)
            refused << QString::number(row.sheetRow);
        // sheetRow is the row's index plus one, as a spreadsheet program counts rows with the
        // heading as row 1: Taken at index 1 is 2, Twice 4, Bad 5 and the empty row 6. The second
        // 6 is refused, so the first row with a number wins.
        QCOMPARE(refused, (QStringList{"2", "4", "5", "6"}));
        // Entry 2 is the row with "x" as its number.
        QVERIFY(outcome.refused.at(2).reason.contains(QStringLiteral("not a whole number")));
        // With done equal to total, 100 here proves that the last callback came after the last
        // row, refused ones included.
        QCOMPARE(progress.last(), 100);
        // The existing employee keeps the name "Old", so a clash never overwrites a row.
        QCOMPARE(queryRows(QStringLiteral("select usercode,name from userinfo order by usercode")), (QStringList{"5|Old", "6|New", "7|Last"}));
    }

    void importNeedsNumberAndName_data()
    {
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("no number") << QStringList{"Name", "Dept"};
        QTest::newRow("no name") << QStringList{"UserCode", "Dept"};
        // An empty heading row binds no column at all.
        QTest::newRow("empty sheet") << QStringList();
        // The first list column has a blank heading, so a blank heading does not stand in for
        // Name.
        QTest::newRow("heading of an unbound column") << QStringList{"", "UserCode"};
    }
    void importNeedsNumberAndName()
    {
        QFETCH(QStringList, headings);
        ImportBench bench;
        // The data row would be valid, so the refusal comes only from the headings.
        const ImportOutcome outcome = bench.import(sheetOf({headings, {"1", "Ann", "2"}}));
        QCOMPARE(outcome.status, ImportOutcome::Status::FieldsMismatch);
        QCOMPARE(queryRows(EmployeeColumns), QStringList());
    }

    void importOfAStoppedDatabaseStoresNothing()
    {
        ImportBench bench;
        // Another connection holds the write lock: the import cannot begin.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(bench.home.databasePath());
        QVERIFY(other.open());
        // With no timeout, the other connection gets its lock at once or fails.
        QSqlQuery(other).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        // BEGIN IMMEDIATE takes the SQLite write lock before any write, so the import cannot start
        // a write.
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        // The import waits about 100 ms for the lock and then fails, so the test does not hang.
        QSqlQuery(DM->con1()).exec(QStringLiteral("PRAGMA busy_timeout = 100"));
        const ImportOutcome outcome = bench.import(sheetOf({{"UserCode", "Name"}, {"1", "Ann"}}));
        QCOMPARE(outcome.status, ImportOutcome::Status::DatabaseFailed);
        QVERIFY(outcome.message.contains(QStringLiteral("locked")));
        QCOMPARE(outcome.inserted, 0);
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        // Dropping the last handle before removeDatabase lets Qt release the connection without
        // reporting that it is still in use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // Checked after the lock is released, so the empty result reflects what the import stored
        // and not a blocked read.
        QCOMPARE(queryRows(EmployeeColumns), QStringList());
    }

    void exportedSheetComesBack_data()
    {
        QTest::addColumn<QString>("titles"); // the list's titles in the language file; empty: English
        QTest::newRow("English titles") << QString();
        // Seven comma-separated titles, one for each list column, with blanks first and last like
        // the English headings.
        QTest::newRow("translated titles") << ",Nummer,Name,Abteilung,Karte,Tür,";
    }
    void exportedSheetComesBack()
    {
        QFETCH(QString, titles);
        ImportBench bench;
        if (!titles.isEmpty()) {
            // Stored in UTF-16 under [frmEmployee] as sdbgrdDB_User and loaded again below, so the
            // translated list columns take these titles.
            bench.home.writeFile(QStringLiteral("Languages/English.lng"),
                                 TestHome::utf16(QStringLiteral("[frmEmployee]\r\nsdbgrdDB_User=") + titles + QStringLiteral("\r\n")));
            G_LoadLanguage();
        }
        // Every field is set, so before holds real values instead of database defaults.
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum,opendoor,classid) values (1,'Ann',1,'111',1,4)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum,opendoor,classid) values (2,'Bob',2,'-1',0,4)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum,opendoor,classid) values (3,'Cyd',0,'7',0,4)"));
        const QStringList before = queryRows(EmployeeColumns);
        QList<EmployeeRow> employees;
        QVERIFY(Employees(DM->con1()).list(EmployeeFilter(), &employees).ok());
        EmployeeSheet sheet;
        sheet.columns = translatedEmployeeListColumns();
        for (const EmployeeRow &row : std::as_const(employees))
            sheet.rows << employeeListTexts(row, sheet.columns, G_List(4));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("staff.xlsx"));
        QString error;
        QVERIFY2(writeEmployeeWorkbook(path, sheet, G_Msg(7), {}, &error), qPrintable(error));
        // The table is emptied so that the import must recreate all three rows.
        execSql(QStringLiteral("delete from userinfo"));

        SheetCells cells;
        QVERIFY2(readSpreadsheet(path, &cells, &error), qPrintable(error));
        if (!titles.isEmpty())
            QCOMPARE(cells.cell(0, 1), QStringLiteral("Nummer"));
        // The import matches headings against the same translated columns used for the export; the
        // round trip depends on both sides using one language.
        const ImportOutcome outcome = importEmployees(DM->con1(), cells, translatedEmployeeListColumns(), bench.rules, {});
        QCOMPARE(outcome.inserted, 3);
        // Every stored field survives the round trip, including the card "-1" and deptid 0.
        QCOMPARE(queryRows(EmployeeColumns), before);
    }
};

// Creates the application object and runs each private slot; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
