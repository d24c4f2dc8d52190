// The Employee section's "Export", "Import" and "Set Privilege" buttons and the terminal
// chooser.

#include "assignmentbench.h"
#include "employee.h"
#include "filedialogs.h"
#include "frame.h"
#include "messagebox.h"
#include "privilege.h"
#include "querygridmodel.h"
#include "recordinghost.h"
#include "sectionhost.h"
#include "settings.h"
#include "spreadsheetreader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

QString fixture(const char *name)
{
    // Same fixture folder as the sheet tests; names are plain ASCII.
    return QStringLiteral(SHEET_FIXTURES "/") + QString::fromLatin1(name);
}

struct ScreenBench
{
    // withDoor is passed to the terminal bench; the unreachable-terminal test sets it and then
    // meets a terminal named Door.
    explicit ScreenBench(bool withDoor = false)
        : terminals(withDoor)
    {
        // In scripted mode, file names and answers come from the setNext queues and shown messages
        // are recorded instead of waiting on a user.
        MessageBox::setScripted(true);
        FileDialogs::setScripted(true);
        G_CompanyName = QStringLiteral("Morla");
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Works')"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Main',1)"));
        // Sets each existing employee's deptid to their usercode and the card to "11" plus the
        // usercode: Bob, 2, becomes Works with card 112, as the export row expects.
        execSql(QStringLiteral("update userinfo set deptid = usercode, cardnum = '11' || usercode"));
    }
    TfrmEmployee *show()
    {
        // Loaded here rather than in the constructor so that rows a test inserts after the
        // constructor are in the lists the screen sees.
        QTest::qVerify(G_LoadDepartments().ok(), "G_LoadDepartments()", "", __FILE__, __LINE__); // no return: the caller wants a value
        QTest::qVerify(G_LoadShifts().ok(), "G_LoadShifts()", "", __FILE__, __LINE__); // no return: the caller wants a value
        // The bench owns the screen, and the recording host notes what it asks the section to do.
        screen = std::make_unique<TfrmEmployee>(&host);
        screen->show();
        return screen.get();
    }
    // The bar named sg1 is found by object name; each test expects it back at 0 once an operation
    // has finished.
    int progress() const { return screen->findChild<QProgressBar *>(QStringLiteral("sg1"))->value(); }

    AssignmentBench terminals;
    RecordingHost host;
    std::unique_ptr<TfrmEmployee> screen;
    QTemporaryDir dir;
};

// The marks of the chooser: root, then each terminal ("1|0 1").
QString marks(const TfrmPrivilege &dialog)
{
    // Anything not fully checked, a partial state included, counts as 0.
    auto mark = [](const QTreeWidgetItem *node) { return node->checkState(0) == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList children;
    for (int i = 0; i < dialog.root()->childCount(); ++i)
        children << mark(dialog.root()->child(i));
    return mark(dialog.root()) + QLatin1Char('|') + children.join(QLatin1Char(' '));
}

} // namespace

class TestSheetScreens : public QObject
{
    Q_OBJECT

private slots:
    void exportButton_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("said");
        // fileThere puts a three-byte staff.xlsx in place first, and replace is the answer to the
        // overwrite question.
        QTest::addColumn<bool>("written"); // staff.xlsx is a new workbook
        // staff.xlsx does not exist yet, so no question is asked even though the name is changed.
        QTest::newRow("an old workbook name is written as a workbook") << "staff.xls" << false << true << QStringList{"Success"} << true;
        QTest::newRow("replacing answered Cancel") << "staff.xlsx" << true << false << QStringList{"Replace the existing file?"} << false;
        // The name without an extension becomes staff.xlsx, which exists, so the question is
        // asked.
        QTest::newRow("replacing answered OK") << "staff" << true << true << QStringList{"Replace the existing file?", "Success"} << true;
        QTest::newRow("a folder that is not there") << "gone/staff.xlsx" << false << true << QStringList{"Fail"} << false;
    }
    void exportButton()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, fileThere);
        QFETCH(bool, replace);
        QFETCH(QStringList, said);
        QFETCH(bool, written);
        ScreenBench bench;
        TfrmEmployee *screen = bench.show();
        // The export writes only the rows shown, so the text "b" leaves Bob alone in the file.
        screen->searchEdit()->setText(QStringLiteral("b")); // the list as shown: Bob only
        const QString target = bench.dir.filePath(QStringLiteral("staff.xlsx"));
        if (fileThere) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        FileDialogs::setNextNames({bench.dir.filePath(chosen)});
        // The one answer is used only when the replace question is asked; the other rows leave it
        // unused.
        MessageBox::setNextAnswers({replace});
        screen->ExportEmployees();
        QStringList shown = MessageBox::shown();
        if (!shown.isEmpty())
            shown.last() = shown.last().section(QLatin1Char('\n'), 0, 0); // "Fail" is followed by why
        QCOMPARE(shown, said);
        QCOMPARE(bench.progress(), 0);
        // The chosen .xls name is never written, only its .xlsx form.
        QVERIFY(!QFile::exists(bench.dir.filePath(QStringLiteral("staff.xls"))));
        SheetCells cells;
        QString error;
        // The three-byte "old" file is not a workbook, so a failed read proves it was not
        // replaced.
        QCOMPARE(readSpreadsheet(target, &cells, &error), written);
        if (written)
            QCOMPARE(cells.rows, (QList<QStringList>{{"", "UserCode", "Name", "Dept", "Card No.", "Open Door"}, {"", "2", "Bob", "Works", "112", "Enable"}}));
        else if (fileThere)
            QCOMPARE(QFile(target).size(), 3);
    }

    // The section asks before replacing (about the .xlsx it writes); the dialog must not ask too.
    void exportDialogLeavesTheReplaceQuestionToTheSection()
    {
        ScreenBench bench;
        TfrmEmployee *screen = bench.show();
        // The real dialog is shown so that its overwrite option can be read.
        FileDialogs::setScripted(false);
        bool dialogShown = false;
        bool dialogAsks = true;
        // Runs from the event loop of the modal dialog once it is open; the flags stay as set here
        // if no file dialog is active.
        QTimer::singleShot(0, screen, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialogAsks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                dialog->reject();
            }
        });
        screen->ExportEmployees();
        // Scripting is switched back on before the checks, which can return early.
        FileDialogs::setScripted(true);
        QVERIFY(dialogShown);
        QVERIFY(!dialogAsks);
        // A rejected dialog ends the export with no message.
        QCOMPARE(MessageBox::shown(), QStringList());
    }

    void importButton_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("added"); // usercode|name|deptid|classid (the default rule, 1)
        // A department given as "1" or "Sales" gives 1 and an empty one gives 0; classid is 1 from
        // the 'Main' rule with DefaultRules 1.
        QTest::newRow("csv") << fixture("employees.csv") << "Success:3" << QStringList{"301|Moss, Ann|1|1", "302|Say \"hi\"|0|1", "303|Two\r\nlines|1|1"};
        // The "x9" row is refused, so 3 of the 4 data rows are added, and "Nowhere" gives
        // department 0.
        QTest::newRow("xls") << fixture("employees.xls") << "Success:3" << QStringList{"101|Dana|1|1", "102|Zoë Ångström|2|1", "103|Ray|0|1"};
        // "1.5" is neither a whole number nor a department name, so it stores 0.
        QTest::newRow("xlsx from another program") << fixture("employees-parts.xlsx") << "Success:2" << QStringList{"201|Kim|2|1", "202| Lee & Co |0|1"};
        QTest::newRow("no number heading") << "names.csv" << "file fields and soft fields does not match!" << QStringList();
        QTest::newRow("cut short") << "cut.xlsx" << "cut.xlsx cannot be read: it is not a complete workbook (the file is damaged or cut short)" << QStringList();
        QTest::newRow("Cancel") << "" << "" << QStringList();
    }
    void importButton()
    {
        QFETCH(QString, file);
        QFETCH(QString, said);
        QFETCH(QStringList, added);
        ScreenBench bench;
        // A path containing a slash is a fixture used as it is, a bare name is made in the
        // temporary folder, and an empty name is what the scripted file dialog gives for the
        // Cancel row, which shows no message.
        const QString path = file.contains(QLatin1Char('/')) || file.isEmpty() ? file : bench.dir.filePath(file);
        QFile made(path);
        if (file == QLatin1String("names.csv") && made.open(QIODevice::WriteOnly))
            made.write("Name,Dept\r\nAnn,1\r\n");
        if (file == QLatin1String("cut.xlsx") && made.open(QIODevice::WriteOnly)) {
            QFile whole(fixture("employees-parts.xlsx"));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            // The first 900 bytes of a real workbook, so the file is a zip cut short.
            made.write(whole.readAll().left(900));
        }
        made.close();
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Early',0)")); // first by name, not the default
        TfrmEmployee *screen = bench.show();
        const QString employees = QStringLiteral("select usercode,name,deptid,classid from userinfo order by usercode");
        const QStringList before = queryRows(employees);
        FileDialogs::setNextNames({path});
        screen->ImportEmployees();
        // Messages are joined line by line and the temporary folder prefix is removed, so the
        // expected texts do not depend on the path.
        QCOMPARE(MessageBox::shown().join(QLatin1Char('\n')).replace(bench.dir.path() + QLatin1Char('/'), QString()), said);
        QCOMPARE(queryRows(employees), before + added);
        // The grid grows by the inserted rows, so the list is reloaded after the import.
        QCOMPARE(screen->model()->rowCount(), before.size() + added.size()); // the list is refreshed
        // The section is asked to drop its Records and Reports views only when rows were added.
        QCOMPARE(bench.host.discarded, added.isEmpty() ? QList<int>{} : QList<int>{SectionFlag::Records | SectionFlag::Reports});
        QCOMPARE(bench.progress(), 0);
    }

    void chooserToggles_data()
    {
        QTest::addColumn<QList<int>>("assigned"); // terminals of the employee before
        QTest::addColumn<QList<int>>("clicks");   // -1 the root, else a terminal's row
        QTest::addColumn<QString>("marks");
        // Child row 0 is terminal 1 and row 1 is terminal 2, as the marks show.
        QTest::newRow("assigned terminals start ticked") << QList<int>{2} << QList<int>{} << "1|0 1";
        QTest::newRow("nothing assigned") << QList<int>{} << QList<int>{} << "0|0 0";
        // The root starts ticked because a terminal is ticked; the first click unticks everything
        // and the second ticks everything.
        QTest::newRow("the root ticks every terminal") << QList<int>{2} << QList<int>{-1, -1} << "1|1 1";
        QTest::newRow("the root unticks every terminal") << QList<int>{1, 2} << QList<int>{-1} << "0|0 0";
        // The root is ticked exactly when at least one terminal is ticked.
        QTest::newRow("ticking a terminal ticks the root") << QList<int>{} << QList<int>{0} << "1|1 0";
        QTest::newRow("unticking one of two keeps the root") << QList<int>{1, 2} << QList<int>{1} << "1|1 0";
        QTest::newRow("unticking the last unticks the root") << QList<int>{1} << QList<int>{0} << "0|0 0";
    }
    void chooserToggles()
    {
        QFETCH(QList<int>, assigned);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, marks);
        ScreenBench bench;
        for (const int terminal : std::as_const(assigned))
            execSql(QStringLiteral("insert into equser (eqnum,usercode) values (%1,1)").arg(terminal));
        QVERIFY(G_LoadDepartments().ok());
        TfrmPrivilege dialog;
        QString problem;
        // Loads the choice for employee 1; the root is labelled with the company name and starts
        // as the current item.
        QVERIFY(dialog.prepare(1, &problem));
        QCOMPARE(dialog.root()->text(0), QStringLiteral("Morla"));
        QCOMPARE(dialog.tree()->currentItem(), dialog.root());
        for (const int click : std::as_const(clicks))
            dialog.toggle(click < 0 ? dialog.root() : dialog.root()->child(click));
        QCOMPARE(::marks(dialog), marks);
        QList<int> ticked;
        for (const TerminalChoice &terminal : dialog.choice()) {
            if (terminal.assigned)
                ticked << terminal.deviceNumber;
        }
        // Rebuilding the choice from the ticked device numbers alone must give the same list, so
        // the tree holds no other state that matters.
        QCOMPARE(TerminalAssigner::choiceOf(ticked), dialog.choice());
    }

    void setPrivilegeAppliesTheFirstEmployeesTicks()
    {
        ScreenBench bench;
        execSql(QStringLiteral("insert into equser (eqnum,usercode) values (1,2)"));
        execSql(QStringLiteral("insert into equser (eqnum,usercode) values (2,3)"));
        TfrmEmployee *screen = bench.show();
        // The first selection is Bob, whose ticks the dialog shows; Cyd is added to the selection.
        screen->RowClicked(1);      // Bob, assigned to Gate 1
        screen->RowClicked(2, true); // and Cyd, assigned to Gate 2
        TfrmPrivilege *dialog = screen->privilegeDialog();
        QString shownMarks;
        // Fires inside the event loop that SetPrivilege runs while the dialog is open, so it reads
        // the marks as shown and then accepts.
        QTimer::singleShot(0, dialog, [&] {
            shownMarks = marks(*dialog);
            dialog->accept();
        });
        screen->SetPrivilege();
        // Gate 1 is ticked and Gate 2 is not: Bob's assignments, not Cyd's.
        QCOMPARE(shownMarks, QStringLiteral("1|1 0"));
        QCOMPARE(MessageBox::shown(), QStringList{"Success"});
        // Each entry is terminal|usercode; Cyd's Gate 2 assignment is replaced, so both employees
        // now have terminal 1 only.
        QCOMPARE(AssignmentBench::assignments(), (QStringList{"1|2", "1|3"}));
        QCOMPARE(bench.terminals.gate1.users(), (QList<qint64>{2, 3}));
        QCOMPARE(bench.terminals.gate1.templates(), 1);
        QCOMPARE(bench.progress(), 0);

        // The same dialog object is reused, so this timer rejects the second showing.
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        MessageBox::clearShown();
        screen->SetPrivilege(); // Cancel changes nothing
        QCOMPARE(MessageBox::shown(), QStringList());
        // A rejected dialog leaves the assignments as the accepted run left them.
        QCOMPARE(AssignmentBench::assignments(), (QStringList{"1|2", "1|3"}));
    }

    void unreachableTerminalAnsweredNo()
    {
        ScreenBench bench(true);
        // Ann is on terminals 1 and 3, and the bench built with withDoor has a terminal named
        // Door.
        execSql(QStringLiteral("insert into equser (eqnum,usercode) values (1,1)"));
        execSql(QStringLiteral("insert into equser (eqnum,usercode) values (3,1)"));
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0); // Ann
        TfrmPrivilege *dialog = screen->privilegeDialog();
        QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
        MessageBox::setNextAnswers({false});
        screen->SetPrivilege();
        // The question names the terminal it cannot reach and asks whether to go on.
        QCOMPARE(MessageBox::shown(), QStringList{"Door\nNot connected\nDo you want to continue?"});
        // Answering No stores nothing, and the loop below checks that Gate 1 got no delete or
        // upload.
        QCOMPARE(AssignmentBench::assignments(), (QStringList{"1|1", "3|1"}));
        for (const SimRequest &request : bench.terminals.gate1.terminal.requests())
            QVERIFY2(request.command != DeviceCommand::DeleteUser && request.command != DeviceCommand::UploadUsers, "a terminal was changed");

        QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
        MessageBox::clearShown();
        MessageBox::setNextAnswers({true});
        screen->SetPrivilege();
        // Answering Yes goes on: the reachable terminal gets the change, and the Door terminal is
        // reported as failed in the last message.
        QCOMPARE(MessageBox::shown().last(), QStringLiteral("Door:Fail (1)"));
        // Only terminal 1 is still assigned, and Gate 1 holds Ann.
        QCOMPARE(AssignmentBench::assignments(), QStringList{"1|1"});
        QCOMPARE(bench.terminals.gate1.users(), QList<qint64>{1});
    }
};

QTEST_MAIN(TestSheetScreens)
#include "tst_sheetscreens.moc"
