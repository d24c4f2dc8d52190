/*
 * GUI tests of the employee screen TfrmEmployee: the list and its search, adding and modifying
 * employees with their validation messages, the department tree with the company as its root,
 * moving employees between departments, and deletes that reach related tables. EmployeeBench
 * connects a fresh database, makes MessageBox scripted, and shows the screen on a RecordingHost
 * whose counters and discarded values the tests read. With MessageBox scripted, questions take
 * their answers from setNextAnswers and shown texts are collected for comparison. Tests insert
 * their rows before show(), which loads the department and shift lists and only then builds the
 * screen.
 */
#include "chdept.h"
#include "decimalspinbox.h"
#include "depttree.h"
#include "dm.h"
#include "employee.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "recordinghost.h"
#include "refusals.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Column 1 of the model holds the employee number. The numbers are returned in row order.
QStringList listed(const TfrmEmployee &screen)
{
    QStringList codes;
    for (int r = 0; r < screen.model()->rowCount(); ++r)
        codes << screen.model()->data(screen.model()->index(r, 1)).toString();
    return codes;
}

struct EmployeeBench
{
    EmployeeBench()
    {
        // MessageBox is scripted before anything else can show a message.
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        // The company name is used for the tree root and, as listColumnsAndSearch shows, for
        // employees whose department does not exist.
        G_CompanyName = QStringLiteral("Morla");
        G_SalaryType = 0;
    }
    // Row ids (1, 2, 3), employee numbers, department numbers and names never coincide, and
    // no name or number starts with another's fragment, so a statement on the wrong column
    // or a search that matched only at the start would show.
    void seed()
    {
        execSql(QStringLiteral("insert into Dept (Deptid,DeptName) values (11,'Sales')"));
        execSql(QStringLiteral("insert into Dept (Deptid,DeptName) values (12,'Works')"));
        // The only shift rule gets id 1, which saveRules expects as the classid of a new employee.
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Main',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum) values (1205,'Annabel',11,'111')"));
        // The card is stored as -1, and the next employee has department 7, which is not in Dept.
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum) values (2317,'Roberto',12,'-1')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum) values (3729,'Cydney',7,'')"));
    }
    TfrmEmployee *show()
    {
        QTest::qVerify(G_LoadDepartments().ok(), "G_LoadDepartments()", "", __FILE__, __LINE__); // no return: the caller wants a value
        QTest::qVerify(G_LoadShifts().ok(), "G_LoadShifts()", "", __FILE__, __LINE__); // no return: the caller wants a value
        // The screen is declared last, so it is destroyed before the host, dm and home.
        screen = std::make_unique<TfrmEmployee>(&host);
        screen->show();
        return screen.get();
    }
    TestHome home;
    TDM dm;
    RecordingHost host;
    std::unique_ptr<TfrmEmployee> screen;
};

} // namespace

class TestEmployee : public QObject
{
    Q_OBJECT

private slots:
    void emptyDatabaseProposesNumberOne()
    {
        EmployeeBench bench;
        TfrmEmployee *screen = bench.show();
        QCOMPARE(screen->model()->rowCount(), 0);
        QCOMPARE(screen->mode(), TfrmEmployee::Mode::Viewing);
        screen->AddEmployee();
        // With no employees the proposed number is 1, and adding leaves the number field editable.
        QCOMPARE(screen->numberEdit()->text(), QStringLiteral("1"));
        QVERIFY(screen->numberEdit()->isEnabled());
    }

    void listColumnsAndSearch()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        QCOMPARE(listed(*screen), (QStringList{"1205", "2317", "3729"}));
        QStringList depts;
        QStringList cards;
        for (int r = 0; r < 3; ++r) {
            // Column 3 holds the department name and column 4 the card.
            depts << screen->model()->data(screen->model()->index(r, 3)).toString();
            cards << screen->model()->data(screen->model()->index(r, 4)).toString();
        }
        QCOMPARE(depts, (QStringList{"Sales", "Works", "Morla"})); // department 7 is gone
        // A card stored as -1 and an empty card both show as empty in the list.
        QCOMPARE(cards, (QStringList{"111", "", ""}));
        screen->RowClicked(1);
        QCOMPARE(screen->cardEdit()->text(), QStringLiteral("-1")); // as stored

        // Selecting the first department and searching lists only the employees of that
        // department.
        screen->tree()->setCurrentItem(screen->tree()->root()->child(0)); // Sales
        screen->SearchEmployees();
        QCOMPARE(listed(*screen), QStringList{"1205"});
    }

    // Fragments in the middle of a name or a number find the employee, and the panel shows
    // the first one found.
    void searchFragments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("middle of a name") << "ober" << QStringList{"2317"} << "Roberto";
        // The match ignores letter case.
        QTest::newRow("end of a name, other case") << "NEY" << QStringList{"3729"} << "Cydney";
        QTest::newRow("middle of a number") << "72" << QStringList{"3729"} << "Cydney";
        QTest::newRow("a digit of every number") << "2" << QStringList{"1205", "2317", "3729"} << "Annabel";
        // "31" appears in the number 2317 and in no name, so only that employee is found.
        QTest::newRow("name fragment or number") << "31" << QStringList{"2317"} << "Roberto";
        // The quotes are matched as text, so nothing is found and the panel is emptied.
        QTest::newRow("quote is only a character") << "x' or '1'='1" << QStringList() << "";
    }
    void searchFragments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QFETCH(QString, shownName);
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        // A row is selected first, so the panel has to move to the first match, or be cleared when
        // nothing matches.
        screen->RowClicked(2);
        screen->searchEdit()->setText(text);
        QCOMPARE(listed(*screen), codes);
        QCOMPARE(screen->nameEdit()->text(), shownName); // the panel follows the list
        // codes.value(0) is empty when nothing is found, matching an emptied number field.
        QCOMPARE(screen->numberEdit()->text(), codes.value(0));
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused");
        // The same name is allowed while the employee has no card. Once a card is given, a taken
        // name is refused, as is a taken card.
        QTest::newRow("same name without card") << "3730" << "Annabel" << "" << "" << false;
        QTest::newRow("no card written as -1") << "3730" << "Dan" << "-1" << "" << false;
        // 4294967294 is the largest card accepted. One more is refused as too large.
        QTest::newRow("largest card") << "3730" << "Dan" << "4294967294" << "" << false;
        QTest::newRow("same card") << "3730" << "Dan" << "111" << "Card No./Name Already exist" << false;
        QTest::newRow("same name with a card") << "3730" << "Annabel" << "555" << "Card No./Name Already exist" << false;
        QTest::newRow("number taken") << "2317" << "Dan" << "" << "UserCode Already exist" << false;
        QTest::newRow("number not a number") << "4x" << "Dan" << "" << "The UserCode must be a whole number above 0." << false;
        QTest::newRow("number zero") << "0" << "Dan" << "" << "The UserCode must be a whole number above 0." << false;
        QTest::newRow("name empty") << "3730" << "  " << "" << "The employee needs a name." << false;
        // Only the end of the shown message is compared, because the check uses endsWith.
        QTest::newRow("card not a number") << "3730" << "Dan" << "12a4" << "or empty for no card." << false;
        QTest::newRow("card negative") << "3730" << "Dan" << "-5" << "or empty for no card." << false;
        QTest::newRow("card too large for a terminal") << "3730" << "Dan" << "4294967295" << "or empty for no card." << false;
        // The insert into userinfo is refused, and the message must end with RefusalText.
        QTest::newRow("database refuses") << "3730" << "Dan" << "" << RefusalText << true;
    }
    void saveRules()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, card);
        QFETCH(QString, message);
        QFETCH(bool, refused);
        EmployeeBench bench;
        bench.seed();
        if (refused)
            refuseStatements(QStringLiteral("userinfo"), QStringLiteral("insert"));
        TfrmEmployee *screen = bench.show();
        screen->AddEmployee();
        // The proposed number is one above the highest stored: 3729 + 1 = 3730.
        QCOMPARE(screen->numberEdit()->text(), QStringLiteral("3730"));
        screen->numberEdit()->setText(number);
        screen->nameEdit()->setText(name);
        screen->cardEdit()->setText(card);
        // Index 0 is the company, so index 2 is the second department, id 12.
        screen->deptCombo()->setCurrentIndex(2); // Works
        // The counters are cleared, so the check below proves that the save itself updated the
        // footer.
        bench.host.counters = {};
        screen->SaveEmployee();
        QCOMPARE(MessageBox::shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) // the database's own words, or the section's message
            QVERIFY2(MessageBox::shown().first().endsWith(message), qPrintable(MessageBox::shown().first()));
        // The count is 4 after a successful save and stays 3 after any refusal.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userinfo")), QStringList{message.isEmpty() ? "4" : "3"});
        if (message.isEmpty()) {
            // The card is compared as typed, so "-1" is stored as -1 and an empty card as empty.
            QCOMPARE(queryRows(QStringLiteral("select name,deptid,classid,cardnum from userinfo where usercode=3730")),
                     QStringList{QStringLiteral("%1|12|1|%2").arg(name, card)});
            QCOMPARE(screen->mode(), TfrmEmployee::Mode::Viewing);
            QCOMPARE(screen->numberEdit()->text(), QStringLiteral("3730")); // located after the save
            QCOMPARE(bench.host.counters.first, QStringLiteral("4")); // the footer counts the new employee
        } else {
            // After a refusal the screen stays in Adding, so the entry can be corrected.
            QCOMPARE(screen->mode(), TfrmEmployee::Mode::Adding);
        }
    }

    void modifyingUpdatesOnlyThatEmployee()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0); // Annabel
        screen->ModifyEmployee();
        // Modifying keeps the employee number fixed.
        QVERIFY(!screen->numberEdit()->isEnabled());
        screen->searchEdit()->setText(QStringLiteral("Roberto")); // the list now shows someone else
        QCOMPARE(screen->nameEdit()->text(), QStringLiteral("Annabel")); // the edit stays open
        screen->nameEdit()->setText(QStringLiteral("Anna"));
        screen->SaveEmployee();
        // Only the edited row changes, even though the list showed someone else at save time.
        QCOMPARE(queryRows(QStringLiteral("select usercode,name from userinfo order by usercode")),
                 (QStringList{"1205|Anna", "2317|Roberto", "3729|Cydney"}));
    }

    // Numbers and passwords longer than can be typed (from a terminal) and figures with more
    // decimals than shown survive a save of the employee unchanged.
    void modifyingKeepsStoredValuesWhole()
    {
        EmployeeBench bench;
        bench.seed();
        // An 8-digit number, a 7-digit password and a pay with three decimals are all wider than
        // the screen's typing limits.
        execSql(QStringLiteral("insert into userinfo (usercode,name,pwd,deptid,pay) values (12345678,'Zoe','1048575',0,12.125)"));
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(3);
        QCOMPARE(screen->numberEdit()->text(), QStringLiteral("12345678"));
        QCOMPARE(screen->passwordEdit()->text(), QStringLiteral("1048575"));
        QCOMPARE(screen->passwordEdit()->echoMode(), QLineEdit::Password); // shown as dots
        QCOMPARE(screen->payEdit()->text(), QStringLiteral("12.125"));
        screen->ModifyEmployee();
        screen->nameEdit()->setText(QStringLiteral("Zoey"));
        screen->SaveEmployee();
        QCOMPARE(queryRows(QStringLiteral("select usercode,name,pwd,pay from userinfo where name like 'Zoe%'")),
                 QStringList{"12345678|Zoey|1048575|12.125"});
        screen->AddEmployee(); // a new employee is typed within the usual limits again
        // A new employee is limited to 6 characters for both number and password.
        QCOMPARE(screen->numberEdit()->maxLength(), 6);
        QCOMPARE(screen->passwordEdit()->maxLength(), 6);
    }

    // Names that differ only in letter case stay apart in the lists: a department named like
    // the company, two rules called "Day" and "day".
    void departmentsAndRulesByNumber()
    {
        EmployeeBench bench;
        bench.seed();
        // Department 13 has the company's name in capitals. The two rules get ids 2 and 3, and
        // employee 4861 uses rule 3.
        execSql(QStringLiteral("insert into Dept (Deptid,DeptName) values (13,'MORLA')"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Day',0)"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('day',0)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,classid) values (4861,'Wanda',13,3)"));
        TfrmEmployee *screen = bench.show();
        // There are 4 entries (the company and three departments) and 3 rules, none merged by
        // case.
        QCOMPARE(screen->deptCombo()->count(), 4);
        QCOMPARE(screen->shiftCombo()->count(), 3);
        screen->RowClicked(3); // Wanda
        // Index 3 is department 13, and shift index 2 is rule 3.
        QCOMPARE(screen->deptCombo()->currentIndex(), 3);
        QCOMPARE(screen->shiftCombo()->currentIndex(), 2);
        QCOMPARE(screen->model()->data(screen->model()->index(3, 3)).toString(), QStringLiteral("MORLA"));
        screen->ModifyEmployee();
        screen->SaveEmployee();
        QCOMPARE(queryRows(QStringLiteral("select deptid,classid from userinfo where usercode=4861")), QStringList{"13|3"});
        // Child 2 of the root is department 13.
        screen->tree()->setCurrentItem(screen->tree()->root()->child(2)); // the MORLA department
        screen->AddEmployee();
        QCOMPARE(screen->deptCombo()->currentIndex(), 3);
        screen->nameEdit()->setText(QStringLiteral("Xavi"));
        screen->shiftCombo()->setCurrentIndex(1); // "Day", not "day"
        screen->SaveEmployee();
        // A new employee in the selected department takes id 13, and shift index 1 maps to rule id
        // 2.
        QCOMPARE(queryRows(QStringLiteral("select deptid,classid from userinfo where name='Xavi'")), QStringList{"13|2"});
        screen->tree()->setCurrentItem(screen->tree()->root()->child(2));
        MessageBox::setNextAnswers({true});
        screen->DeleteDepartment(); // the department, not the company it is named like
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Dept where Deptid=13")), QStringList{"0"});
        // Deleting the department moves both of its employees to department 0.
        QCOMPARE(queryRows(QStringLiteral("select deptid from userinfo where name in ('Wanda','Xavi')")), (QStringList{"0", "0"}));
    }

    void gridGrowsWithTheSection()
    {
        EmployeeBench bench;
        TfrmEmployee *screen = bench.show();
        screen->resize(900, 480);
        // QTRY_ waits for the window to take the new size before the grid is measured.
        QTRY_COMPARE(screen->width(), 900);
        const QSize before = screen->grid()->size();
        screen->resize(1400, 800);
        QTRY_VERIFY(screen->grid()->width() > before.width() + 200);
        QVERIFY(screen->grid()->height() > before.height() + 200);
    }

    void keyboardInTheEditPanel()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        // The focus checks below need an active window, so the test waits until it is active.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        screen->AddEmployee();
        QCOMPARE(QApplication::focusWidget(), screen->numberEdit()); // the first field
        // Tab moves from the number to the name field.
        QTest::keyClick(screen->numberEdit(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dora"));
        QCOMPARE(screen->nameEdit()->text(), QStringLiteral("Dora"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter saves
        QCOMPARE(screen->mode(), TfrmEmployee::Mode::Viewing);
        // The employee saved with Enter got the proposed number 3730.
        QCOMPARE(queryRows(QStringLiteral("select usercode from userinfo where name='Dora'")), QStringList{"3730"});
        screen->ModifyEmployee();
        // The number field is disabled while modifying, so focus starts at the name.
        QCOMPARE(QApplication::focusWidget(), screen->nameEdit()); // the number stays as it is
        QTest::keyClicks(screen->nameEdit(), QStringLiteral("x"));
        QTest::keyClick(screen->nameEdit(), Qt::Key_Escape); // Escape cancels
        QCOMPARE(screen->mode(), TfrmEmployee::Mode::Viewing);
        // Escape discarded the extra "x", so the name is unchanged.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userinfo where name='Dora'")), QStringList{"1"});
    }

    void deleteKeepsPunches()
    {
        EmployeeBench bench;
        bench.seed();
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1205,'2026-01-01 08:00:00',1)"));
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0);
        // The second argument extends the selection from row 0, so all three employees are
        // deleted.
        screen->RowClicked(2, true); // rows 0 to 2
        MessageBox::setNextAnswers({true});
        screen->DeleteEmployees();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userinfo")), QStringList{"0"});
        // The punch of the deleted employee stays in Checkinout.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{"1"});
        QCOMPARE(bench.host.counters.first, QStringLiteral("0"));
        QCOMPARE(screen->nameEdit()->text(), QString()); // nobody left to show
    }

    // One employee among several goes with the rows that carry its number, not its row id.
    void deletingOneEmployeeKeepsTheOthers()
    {
        EmployeeBench bench;
        bench.seed();
        // Each table gets one row for employee 2317 and one for another employee, so a delete on
        // the wrong key would remove or keep the wrong rows.
        for (const char *sql : {"insert into UserLeave (Userid,BeginTime,EndTime) values (2317,'2026-01-05 08:00:00','2026-01-05 18:00:00')",
                                "insert into UserLeave (Userid,BeginTime,EndTime) values (1205,'2026-01-06 08:00:00','2026-01-06 18:00:00')",
                                "insert into userfinger (usercode,fid,fdata) values (2317,1,x'00')",
                                "insert into userfinger (usercode,fid,fdata) values (3729,1,x'00')",
                                "insert into equser (usercode,eqnum) values (2317,2)",
                                "insert into equser (usercode,eqnum) values (1205,2)"})
            execSql(QString::fromLatin1(sql));
        TfrmEmployee *screen = bench.show();
        // Row 1 has row id 2 but number 2317, so a delete by row id would reach employee 2's rows.
        screen->RowClicked(1); // Roberto, row id 2
        MessageBox::setNextAnswers({true});
        screen->DeleteEmployees();
        QCOMPARE(queryRows(QStringLiteral("select usercode from userinfo order by usercode")), (QStringList{"1205", "3729"}));
        QCOMPARE(queryRows(QStringLiteral("select Userid from UserLeave")), QStringList{"1205"});
        QCOMPARE(queryRows(QStringLiteral("select usercode from userfinger")), QStringList{"3729"});
        QCOMPARE(queryRows(QStringLiteral("select usercode from equser")), QStringList{"1205"});
    }

    void departmentNames_data()
    {
        QTest::addColumn<int>("child");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("depts");
        QTest::addColumn<QString>("message");
        // A child of -1 means a department created through addNewDepartment. A new one with an
        // accepted name gets id 13.
        QTest::newRow("rename") << 0 << "Retail" << QStringList{"11|Retail", "12|Works"} << "";
        QTest::newRow("own name again") << 0 << "Sales" << QStringList{"11|Sales", "12|Works"} << "";
        // A taken name leaves Dept unchanged and shows "Already exist". Keeping the department's
        // own name is not refused.
        QTest::newRow("another's name") << 0 << "Works" << QStringList{"11|Sales", "12|Works"} << "Already exist";
        QTest::newRow("new department") << -1 << "Office" << QStringList{"11|Sales", "12|Works", "13|Office"} << "";
        QTest::newRow("new with a taken name") << -1 << "Sales" << QStringList{"11|Sales", "12|Works"} << "Already exist";
        // A new department left without a name is dropped without a message.
        QTest::newRow("new left empty") << -1 << "" << QStringList{"11|Sales", "12|Works"} << "";
    }
    void departmentNames()
    {
        QFETCH(int, child);
        QFETCH(QString, text);
        QFETCH(QStringList, depts);
        QFETCH(QString, message);
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        QTreeWidgetItem *node = child < 0 ? screen->tree()->addNewDepartment() : screen->tree()->root()->child(child);
        // The new node's editor is closed, so the text is set directly and not through the editor.
        if (child < 0)
            screen->tree()->closePersistentEditor(node);
        node->setText(0, text);
        screen->DepartmentEdited(node, text);
        // The tree rebuild runs now, so the child count matches Dept.
        screen->flushTreeRebuild();
        QCOMPARE(queryRows(QStringLiteral("select Deptid,DeptName from Dept order by Deptid")), depts);
        QCOMPARE(MessageBox::shown(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(screen->tree()->root()->childCount(), depts.size());
        // The host records 253 only when a non-empty name was accepted.
        QCOMPARE(bench.host.discarded, message.isEmpty() && !text.isEmpty() ? QList<int>{253} : QList<int>{});
    }

    void editingInTheTree()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->activateWindow();
        screen->AddDepartment();
        // The open editor is the tree's only QLineEdit child.
        auto *editor = screen->tree()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Office"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits an edit a moment after Enter
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // and then drops its editor
        screen->flushTreeRebuild();
        QCOMPARE(queryRows(QStringLiteral("select DeptName from Dept order by Deptid")), (QStringList{"Sales", "Works", "Office"}));

        // A new department left by Escape disappears at the rebuild.
        screen->AddDepartment();
        editor = screen->tree()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Nope"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen->flushTreeRebuild();
        // Sales, Works and Office remain after the Escape.
        QCOMPARE(screen->tree()->root()->childCount(), 3);
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Dept")), QStringList{"3"});

        // Renaming a node and then clicking another one saves the renamed node.
        QTreeWidgetItem *sales = screen->tree()->root()->child(0);
        screen->tree()->setCurrentItem(sales);
        screen->tree()->editItem(sales);
        editor = screen->tree()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Retail"));
        // Moving the current item while the editor is open commits the rename.
        screen->tree()->setCurrentItem(screen->tree()->root()->child(1));
        QCoreApplication::processEvents();
        screen->flushTreeRebuild();
        QCOMPARE(queryRows(QStringLiteral("select DeptName from Dept order by Deptid")), (QStringList{"Retail", "Works", "Office"}));
    }

    void renamingTheCompany()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        // Editing the root renames the company. The surrounding spaces are trimmed.
        screen->DepartmentEdited(screen->tree()->root(), QStringLiteral(" Acme "));
        QCOMPARE(G_CompanyName, QStringLiteral("Acme"));
        QCOMPARE(G_ReadSettingText(SettingKey::ComName), QStringLiteral("Acme"));
        // Department "0" takes the company's name.
        QCOMPARE(G_DeptNameOf(QStringLiteral("0")), QStringLiteral("Acme"));
    }

    void deletingADepartmentMovesItsEmployees()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->tree()->setCurrentItem(screen->tree()->root());
        // Deleting the company shows no question at all.
        screen->DeleteDepartment(); // the company cannot be deleted
        QCOMPARE(MessageBox::shown(), QStringList());
        screen->tree()->setCurrentItem(screen->tree()->root()->child(0));
        MessageBox::setNextAnswers({true});
        screen->DeleteDepartment();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Delete the department?")});
        QCOMPARE(queryRows(QStringLiteral("select DeptName from Dept")), QStringList{"Works"});
        // The employee of the deleted department moves to 0. The employee with the missing
        // department 7 is left as it was.
        QCOMPARE(queryRows(QStringLiteral("select usercode,deptid from userinfo order by usercode")), (QStringList{"1205|0", "2317|12", "3729|7"}));
    }

    void refusedDepartmentWorkChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("changeDept");
        // Three refusals: the Dept delete, the update moving a deleted department's employees, and
        // the update done by the change-department dialog.
        QTest::newRow("department delete refused") << "Dept" << "delete" << false;
        QTest::newRow("moving its employees refused") << "userinfo" << "update" << false;
        QTest::newRow("change dept. refused") << "userinfo" << "update" << true;
    }
    void refusedDepartmentWorkChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(bool, changeDept);
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        refuseStatements(table, operation);
        // Any partial change would make the snapshot taken after the action differ from this one.
        const QStringList before = databaseSnapshot();
        if (changeDept) {
            screen->RowClicked(0);
            TfrmChDept *dialog = screen->chDeptDialog();
            // The zero-delay timer is queued before ChangeDept and fires once the dialog is open.
            // It picks the second department and accepts.
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->tree()->setCurrentItem(dialog->tree()->root()->child(1));
                dialog->accept();
            });
            screen->ChangeDept();
        } else {
            screen->tree()->setCurrentItem(screen->tree()->root()->child(0));
            MessageBox::setNextAnswers({true});
            screen->DeleteDepartment();
        }
        QVERIFY(!MessageBox::shown().isEmpty());
        QVERIFY2(MessageBox::shown().last().contains(RefusalText), qPrintable(MessageBox::shown().last()));
        QCOMPARE(databaseSnapshot(), before);
        screen->flushTreeRebuild();
        // Both departments are still in the tree after the rebuild.
        QCOMPARE(screen->tree()->root()->childCount(), 2);
    }

    void changeDeptToTheRoot()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0);
        // Rows 0 and 1 are selected, and both move to the root, department 0.
        screen->RowClicked(1, true);
        TfrmChDept *dialog = screen->chDeptDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->tree()->setCurrentItem(dialog->tree()->root());
            dialog->accept();
        });
        screen->ChangeDept();
        QCOMPARE(queryRows(QStringLiteral("select usercode,deptid from userinfo order by usercode")), (QStringList{"1205|0", "2317|0", "3729|7"}));
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        // Earlier messages are cleared, so the last check sees only what the cancelled dialog
        // showed.
        MessageBox::clearShown();
        screen->ChangeDept(); // Cancel changes nothing
        QCOMPARE(MessageBox::shown(), QStringList());
    }
};

QTEST_MAIN(TestEmployee)
#include "tst_employee.moc"
