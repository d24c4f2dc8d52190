/*
 * Checks how the main window creates, caches, switches and discards its section forms.
 * initTestCase registers a creator for every section class that builds a CountingSection named
 * after the class's form name, so tests can see which form is current and how often it was entered
 * or left. start() builds a fresh home and data module, writes an ini that skips the login, and
 * runs the program start; it returns null if database creation fails. Further tests cover button
 * pictures, discard flags, the salary type, the counters, window resizing and shift selection in
 * grids.
 */
#include "dm.h"
#include "globallists.h"
#include "guidemode.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "programstart.h"
#include "sectionregistry.h"
#include "settings.h"
#include "testhome.h"

#include <QScreen>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A section that counts how often it is entered and left.
class CountingSection : public TFrmGuideMode
{
public:
    // The object name is the only way these tests tell which form the registry built.
    CountingSection(const QString &name, SectionHost *host, QWidget *parent)
        : TFrmGuideMode(host, parent)
    {
        setObjectName(name);
    }
    // Both counters rise once per call from the main window, so tests can check it entered and
    // left each form the right number of times.
    void OnEnterSection() override { ++entered; }
    void OnLeaveSection() override { ++left; }
    int entered = 0;
    int left = 0;
};

} // namespace

class TestSections : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TDM> m_dm;

    // Assigning m_home and m_dm releases those of the previous call; extra ini text is appended
    // under the same [SYSCONTROL] section, after DisPassword=1.
    std::unique_ptr<TfrmMain> start(const QByteArray &ini = QByteArray())
    {
        m_home = std::make_unique<TestHome>();
        m_dm = std::make_unique<TDM>();
        if (!m_home->createDatabase())
            return nullptr;
        m_home->writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDisPassword=1\n" + ini);
        // The login callback refuses, so the main window opens only because DisPassword=1 skips
        // the login.
        return ProgramStart::run([](TfrmLogin &) { return false; });
    }

private slots:
    void initTestCase()
    {
        MessageBox::setScripted(true);
        // Covers every class value from 0 to SectionClassCount - 1; the lambda captures the class
        // by value, so each creator names its own form.
        for (int i = 0; i < SectionClassCount; ++i) {
            const auto section = static_cast<SectionClass>(i);
            SectionRegistry::setCreator(section, [section](SectionHost *host, QWidget *parent) {
                return new CountingSection(SectionRegistry::formName(section), host, parent);
            });
        }
    }

    void cleanup()
    {
        m_dm.reset();
        m_home.reset();
    }

    void sectionsAreCachedAndReentered()
    {
        auto main = start();
        QVERIFY(main);
        // The home section is entered once as the program starts.
        auto *home = static_cast<CountingSection *>(main->currentSection());
        QCOMPARE(home->entered, 1);
        main->sectionButton(1)->click();
        auto *employee = static_cast<CountingSection *>(main->currentSection());
        QCOMPARE(employee->objectName(), QStringLiteral("frmEmployee"));
        QCOMPARE(home->left, 1);
        QVERIFY(main->sectionButton(1)->isChecked());
        QVERIFY(!main->sectionButton(0)->isChecked());

        // The current section's button again: left and entered, same form, button raised.
        main->sectionButton(1)->click();
        QCOMPARE(main->currentSection(), employee);
        QCOMPARE(employee->left, 1);
        QCOMPARE(employee->entered, 2);
        QVERIFY(!main->sectionButton(1)->isChecked());

        // Returning to home enters the cached form a second time instead of building a new one.
        main->sectionButton(0)->click();
        QCOMPARE(main->currentSection(), home); // kept, not re-created
        QCOMPARE(home->entered, 2);
    }

    void buttonPicturesFollowTheCurrentSection()
    {
        auto main = start();
        QVERIFY(main);
        // Showing tag 3 gives its button picture 10, while every other button shows the picture
        // equal to its tag, e.g. tag 2 keeps picture 2.
        main->ShowSection(3);
        for (int tag = 0; tag < TfrmMain::SectionCount; ++tag)
            QCOMPARE(main->sectionButton(tag)->property("picture").toInt(), tag == 3 ? 10 : tag);
    }

    void departmentsChangedDiscardsAllButEmployee()
    {
        auto main = start();
        QVERIFY(main);
        main->ShowSection(5);
        // A QPointer turns null once its form is deleted, which is how the test sees that the
        // report form was freed.
        QPointer<TFrmGuideMode> report = main->currentSection();
        main->ShowSection(1);
        QPointer<TFrmGuideMode> employee = main->currentSection();
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("insert into Dept (DeptName) values ('Sales')")));
        // After a department is added, the change signal reloads G_DeptList to two entries and
        // frees every cached section except Employee.
        employee->DepartmentsChanged();
        QCOMPARE(G_DeptList.size(), 2);
        QVERIFY(!report);                                              // freed
        QVERIFY(!main->cachedSection(SectionClass::Home));
        QCOMPARE(main->cachedSection(SectionClass::Employee), employee.data());
        main->ShowSection(5);
        QVERIFY(main->currentSection()); // a new report form
        QCOMPARE(main->currentSection()->objectName(), QStringLiteral("frmReport0"));
    }

    void discardFlagsFreeTheirClasses_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("freedTags");
        // Rows map discard flags to the tags they free: 16 frees tag 4, 2 frees tag 1, and 50,
        // which is 32 + 16 + 2, frees tags 1, 4 and 5 together.
        QTest::newRow("records") << 16 << QList<int>{4};
        QTest::newRow("after employee download") << 50 << QList<int>{1, 4, 5};
        QTest::newRow("rules changed") << 2 << QList<int>{1};
        QTest::newRow("nothing") << 0 << QList<int>{};
    }
    void discardFlagsFreeTheirClasses()
    {
        QFETCH(int, flags);
        QFETCH(QList<int>, freedTags);
        auto main = start();
        QVERIFY(main);
        // Visiting every tag puts each section in the cache; the discard is then issued from home,
        // tag 0, which the checks leave out.
        for (int tag = 1; tag < TfrmMain::SectionCount; ++tag)
            main->ShowSection(tag);
        main->ShowSection(0);
        main->currentSection()->DiscardSections(flags);
        for (int tag = 1; tag < TfrmMain::SectionCount; ++tag) {
            // Tags map to classes with salary type 0, the default when the ini gives none.
            const bool cached = main->cachedSection(SectionRegistry::forTag(tag, 0)) != nullptr;
            QCOMPARE(cached, !freedTags.contains(tag));
        }
    }

    void salaryTypeChoosesTheForms()
    {
        // SalarType=1 makes tags 2 and 5 build the forms whose names end in 1 instead of 0.
        auto main = start("SalarType=1\n");
        QVERIFY(main);
        main->ShowSection(2);
        QCOMPARE(main->currentSection()->objectName(), QStringLiteral("frmScheduled1"));
        main->ShowSection(5);
        QCOMPARE(main->currentSection()->objectName(), QStringLiteral("frmReport1"));
    }

    void countersChangeOnRefreshOnly()
    {
        auto main = start();
        QVERIFY(main);
        auto *employees = main->findChild<QToolButton *>(QStringLiteral("btn1"));
        auto *records = main->findChild<QToolButton *>(QStringLiteral("btn2"));
        QCOMPARE(employees->text(), QStringLiteral("0"));
        QSqlQuery q(DM->con1());
        QVERIFY(q.exec(QStringLiteral("insert into userinfo (usercode,name) values (1,'Ann')")));
        QVERIFY(q.exec(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-01-05 08:00:00',1)")));
        // Rows inserted straight into the database leave the counters unchanged until a refresh.
        QCOMPARE(employees->text(), QStringLiteral("0"));
        records->click(); // opens Records and refreshes
        QCOMPARE(main->currentSection()->objectName(), QStringLiteral("frmRecords"));
        QCOMPARE(employees->text(), QStringLiteral("1"));
        QCOMPARE(records->text(), QStringLiteral("1"));
    }

    // The nominal size is the default and the least one (or the screen, when smaller); the
    // window maximises and the current section grows with it.
    void windowResizes()
    {
        auto main = start();
        QVERIFY(main);
        const QSize available = main->screen()->availableGeometry().size();
        QCOMPARE(main->minimumSize(), QSize(900, 586).boundedTo(available));
        QCOMPARE(main->size(), QSize(900, 586).boundedTo(available));
        QVERIFY(main->windowFlags() & Qt::WindowMaximizeButtonHint);
        // The maximum width is left far above the nominal one, so maximising is not capped.
        QVERIFY(main->maximumSize().width() > 2000);
        const int before = main->currentSection()->width();
        main->resize(1300, 900);
        // QTRY waits while events run, since the new size and the section's layout settle only
        // after event processing.
        QTRY_COMPARE(main->width(), 1300);
        QTRY_VERIFY(main->currentSection()->width() > before + 300);
    }

    void selectGridRowsWithShift()
    {
        QStandardItemModel model(6, 2);
        QTableView grid;
        grid.setModel(&model);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::MultiSelection);
        // A plain click on row 4 followed by a click on row 1 with true as the last argument
        // selects rows 1 to 4, and the grid's tag keeps the last row clicked.
        TFrmGuideMode::SelectGridRows(&grid, false, 4, false);
        TFrmGuideMode::SelectGridRows(&grid, false, 1, true);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 4); // rows 1 to 4
        QCOMPARE(grid.property("tag").toInt(), 1);
        grid.clearSelection();
        // true as the second argument selects every row, all 6 in this model.
        TFrmGuideMode::SelectGridRows(&grid, true);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 6);
    }
};

QTEST_MAIN(TestSections)
#include "tst_sections.moc"
