#include "dm.h"
#include "filedialogs.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "recordinghost.h"
#include "report0.h"
#include "report1.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ScreenBench
{
    ScreenBench()
    {
        MessageBox::setScripted(true);
        FileDialogs::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        G_WeekStart = 0;
        G_CompanyName = QStringLiteral("Morla");
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Std',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum,opendoor) values (1,'Ann Lee',1,'-1',7)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (2,'Bob Ray',0)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 08:00:00',1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2026-03-02 12:00:00',1)"));
        QVERIFY(G_LoadDepartments());
    }
    TestHome home;
    TDM dm;
    RecordingHost host;
};

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void hourlyDateRules_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Wednesday, weeks from Sunday") << "2026-03-04" << 0 << "2026-03-01" << "2026-03-07";
        QTest::newRow("Sunday itself") << "2026-03-01" << 0 << "2026-03-01" << "2026-02-28";
        QTest::newRow("Saturday stays") << "2026-03-07" << 0 << "2026-03-01" << "2026-03-07";
        QTest::newRow("weeks from Monday") << "2026-03-04" << 1 << "2026-03-02" << "2026-03-08";
    }
    void hourlyDateRules()
    {
        QFETCH(QString, day);
        QFETCH(int, weekStart);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QDate d = QDate::fromString(day, Qt::ISODate);
        QCOMPARE(TfrmReport0::weekStartOnOrBefore(d, weekStart).toString(Qt::ISODate), from);
        QCOMPARE(TfrmReport0::weekEndFor(d, weekStart).toString(Qt::ISODate), to);
    }

    void runThenExport()
    {
        ScreenBench bench;
        TfrmReport0 screen(&bench.host);
        screen.show();
        QCOMPARE(screen.model()->rowCount(), 2);
        QCOMPARE(screen.model()->data(screen.model()->index(1, 3)).toString(), QString());          // card -1
        QCOMPARE(screen.model()->data(screen.model()->index(1, 4)).toString(), QStringLiteral("Enable")); // 7 counts as 0
        QCOMPARE(screen.model()->data(screen.model()->index(0, 5)).toString(), QStringLiteral("Std"));
        QVERIFY(!screen.reportButtons().first()->isEnabled());
        screen.ShowReport(ReportLayout::Daily, TReportScreen::Output::Csv);
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Please first Run Report")});

        screen.employeeList()->setEditText(QStringLiteral(" ann "));
        QCOMPARE(screen.model()->rowCount(), 1); // the hourly screen trims the name
        screen.employeeList()->setEditText(QStringLiteral("ALL"));
        QCOMPARE(screen.model()->rowCount(), 2);

        screen.fromEdit()->setDate(QDate(2026, 3, 4));
        screen.toEdit()->setDate(QDate(2026, 3, 4));
        QCOMPARE(screen.fromEdit()->date(), QDate(2026, 3, 1));
        QCOMPARE(screen.toEdit()->date(), QDate(2026, 3, 7));
        MessageBox::clearShown();
        screen.RunReport();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        QVERIFY(screen.reportButtons().first()->isEnabled());
        QCOMPARE(screen.hint()->text(), QString());
        QCOMPARE(screen.tables().MemUser.rowCount(), 2);

        QTemporaryDir out;
        FileDialogs::setNextNames({out.filePath(QStringLiteral("daily")), out.filePath(QStringLiteral("book.xlsx"))});
        screen.ShowReport(ReportLayout::Daily, TReportScreen::Output::Csv);
        screen.ShowReport(ReportLayout::Payroll, TReportScreen::Output::Excel);
        QFile csv(out.filePath(QStringLiteral("daily.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().startsWith("Emplyee Daily T&A Report"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("book.xlsx"))));
        screen.ShowReport(ReportLayout::Daily, TReportScreen::Output::Csv); // cancelled: nothing
    }

    void shiftScreenProposesOneDay()
    {
        ScreenBench bench;
        TfrmReport1 screen(&bench.host);
        screen.show();
        QCOMPARE(screen.fromEdit()->date(), QDate::currentDate());
        QCOMPARE(screen.toEdit()->date(), QDate::currentDate().addDays(1));
        QCOMPARE(screen.reportButtons().size(), 2);
        screen.employeeList()->setEditText(QStringLiteral(" Ann")); // used as typed: no match
        QCOMPARE(screen.model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
