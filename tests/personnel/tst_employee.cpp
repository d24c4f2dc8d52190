#include "chdept.h"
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
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        G_CompanyName = QStringLiteral("Morla");
        G_SalaryType = 0;
    }
    void seed()
    {
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Works')"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Main',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum) values (1,'Ann',1,'111')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum) values (2,'Bob',2,'-1')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum) values (3,'Cyd',7,'')"));
    }
    TfrmEmployee *show()
    {
        QTest::qVerify(G_LoadDepartments().ok(), "G_LoadDepartments()", "", __FILE__, __LINE__); // no return: the caller wants a value
        QTest::qVerify(G_LoadShifts().ok(), "G_LoadShifts()", "", __FILE__, __LINE__); // no return: the caller wants a value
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
        QCOMPARE(screen->numberEdit()->text(), QStringLiteral("1"));
        QVERIFY(screen->numberEdit()->isEnabled());
    }

    void listColumnsAndSearch()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        QCOMPARE(listed(*screen), (QStringList{"1", "2", "3"}));
        QStringList depts;
        QStringList cards;
        for (int r = 0; r < 3; ++r) {
            depts << screen->model()->data(screen->model()->index(r, 3)).toString();
            cards << screen->model()->data(screen->model()->index(r, 4)).toString();
        }
        QCOMPARE(depts, (QStringList{"Sales", "Works", "Morla"})); // department 7 is gone
        QCOMPARE(cards, (QStringList{"111", "", ""}));
        screen->RowClicked(1);
        QCOMPARE(screen->cardEdit()->text(), QStringLiteral("-1")); // as stored

        screen->searchEdit()->setText(QStringLiteral("b"));
        QCOMPARE(listed(*screen), QStringList{"2"});
        screen->searchEdit()->setText(QStringLiteral("3"));
        QCOMPARE(listed(*screen), QStringList{"3"});
        screen->searchEdit()->setText(QStringLiteral("x' or '1'='1"));
        QCOMPARE(listed(*screen), QStringList());
        screen->searchEdit()->clear();
        screen->tree()->setCurrentItem(screen->tree()->root()->child(0)); // Sales
        screen->SearchEmployees();
        QCOMPARE(listed(*screen), QStringList{"1"});
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same name without card") << "4" << "Ann" << "" << "" << false;
        QTest::newRow("same card") << "4" << "Dan" << "111" << "Card No./Name Already exist" << false;
        QTest::newRow("same name with a card") << "4" << "Ann" << "555" << "Card No./Name Already exist" << false;
        QTest::newRow("number taken") << "2" << "Dan" << "" << "UserCode Already exist" << false;
        QTest::newRow("number not a number") << "4x" << "Dan" << "" << "UserCode Already exist" << false;
        QTest::newRow("database refuses") << "4" << "Dan" << "" << RefusalText << true;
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
        QCOMPARE(screen->numberEdit()->text(), QStringLiteral("4"));
        screen->numberEdit()->setText(number);
        screen->nameEdit()->setText(name);
        screen->cardEdit()->setText(card);
        screen->deptCombo()->setCurrentIndex(2); // Works
        screen->SaveEmployee();
        QCOMPARE(MessageBox::shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) // the database's own words, or the section's message for a taken number
            QVERIFY2(MessageBox::shown().first().endsWith(message), qPrintable(MessageBox::shown().first()));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userinfo")), QStringList{message.isEmpty() ? "4" : "3"});
        if (message.isEmpty()) {
            QCOMPARE(queryRows(QStringLiteral("select name,deptid,classid from userinfo where usercode=4")), QStringList{"Ann|2|1"});
            QCOMPARE(screen->mode(), TfrmEmployee::Mode::Viewing);
            QCOMPARE(screen->numberEdit()->text(), QStringLiteral("4")); // located after the save
        } else {
            QCOMPARE(screen->mode(), TfrmEmployee::Mode::Adding);
        }
    }

    void modifyingUpdatesOnlyThatEmployee()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0); // Ann
        screen->ModifyEmployee();
        QVERIFY(!screen->numberEdit()->isEnabled());
        screen->searchEdit()->setText(QStringLiteral("Bob")); // the list now shows someone else
        screen->nameEdit()->setText(QStringLiteral("Anna"));
        screen->SaveEmployee();
        QCOMPARE(queryRows(QStringLiteral("select usercode,name from userinfo order by usercode")), (QStringList{"1|Anna", "2|Bob", "3|Cyd"}));
    }

    void deleteKeepsPunches()
    {
        EmployeeBench bench;
        bench.seed();
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-01-01 08:00:00',1)"));
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0);
        screen->RowClicked(2, true); // rows 0 to 2
        MessageBox::setNextAnswers({true});
        screen->DeleteEmployees();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from userinfo")), QStringList{"0"});
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{"1"});
    }

    void departmentNames_data()
    {
        QTest::addColumn<int>("child");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("depts");
        QTest::addColumn<QString>("message");
        QTest::newRow("rename") << 0 << "Retail" << QStringList{"1|Retail", "2|Works"} << "";
        QTest::newRow("own name again") << 0 << "Sales" << QStringList{"1|Sales", "2|Works"} << "";
        QTest::newRow("another's name") << 0 << "Works" << QStringList{"1|Sales", "2|Works"} << "Already exist";
        QTest::newRow("new department") << -1 << "Office" << QStringList{"1|Sales", "2|Works", "3|Office"} << "";
        QTest::newRow("new with a taken name") << -1 << "Sales" << QStringList{"1|Sales", "2|Works"} << "Already exist";
        QTest::newRow("new left empty") << -1 << "" << QStringList{"1|Sales", "2|Works"} << "";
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
        if (child < 0)
            screen->tree()->closePersistentEditor(node);
        node->setText(0, text);
        screen->DepartmentEdited(node, text);
        screen->flushTreeRebuild();
        QCOMPARE(queryRows(QStringLiteral("select Deptid,DeptName from Dept order by Deptid")), depts);
        QCOMPARE(MessageBox::shown(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(screen->tree()->root()->childCount(), depts.size());
        QCOMPARE(bench.host.discarded, message.isEmpty() && !text.isEmpty() ? QList<int>{253} : QList<int>{});
    }

    void editingInTheTree()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->activateWindow();
        screen->AddDepartment();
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
        QCOMPARE(screen->tree()->root()->childCount(), 3);
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Dept")), QStringList{"3"});

        // Renaming a node and then clicking another one saves the renamed node.
        QTreeWidgetItem *sales = screen->tree()->root()->child(0);
        screen->tree()->setCurrentItem(sales);
        screen->tree()->editItem(sales);
        editor = screen->tree()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Retail"));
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
        screen->DepartmentEdited(screen->tree()->root(), QStringLiteral(" Acme "));
        QCOMPARE(G_CompanyName, QStringLiteral("Acme"));
        QCOMPARE(G_ReadSettingText(SettingKey::ComName), QStringLiteral("Acme"));
        QCOMPARE(G_DeptNameOf(QStringLiteral("0")), QStringLiteral("Acme"));
    }

    void deletingADepartmentMovesItsEmployees()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->tree()->setCurrentItem(screen->tree()->root());
        screen->DeleteDepartment(); // the company cannot be deleted
        QCOMPARE(MessageBox::shown(), QStringList());
        screen->tree()->setCurrentItem(screen->tree()->root()->child(0));
        MessageBox::setNextAnswers({true});
        screen->DeleteDepartment();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Delete the department?")});
        QCOMPARE(queryRows(QStringLiteral("select DeptName from Dept")), QStringList{"Works"});
        QCOMPARE(queryRows(QStringLiteral("select usercode,deptid from userinfo order by usercode")), (QStringList{"1|0", "2|2", "3|7"}));
    }

    void refusedDepartmentWorkChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("changeDept");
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
        const QStringList before = databaseSnapshot();
        if (changeDept) {
            screen->RowClicked(0);
            TfrmChDept *dialog = screen->chDeptDialog();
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
        QCOMPARE(screen->tree()->root()->childCount(), 2);
    }

    void changeDeptToTheRoot()
    {
        EmployeeBench bench;
        bench.seed();
        TfrmEmployee *screen = bench.show();
        screen->RowClicked(0);
        screen->RowClicked(1, true);
        TfrmChDept *dialog = screen->chDeptDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->tree()->setCurrentItem(dialog->tree()->root());
            dialog->accept();
        });
        screen->ChangeDept();
        QCOMPARE(queryRows(QStringLiteral("select usercode,deptid from userinfo order by usercode")), (QStringList{"1|0", "2|0", "3|7"}));
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        MessageBox::clearShown();
        screen->ChangeDept(); // Cancel changes nothing
        QCOMPARE(MessageBox::shown(), QStringList());
    }
};

QTEST_MAIN(TestEmployee)
#include "tst_employee.moc"
