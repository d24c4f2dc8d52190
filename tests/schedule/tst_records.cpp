#include "dm.h"
#include "globallists.h"
#include "holiday.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "recordinghost.h"
#include "refusals.h"
#include "records.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

namespace {

QStringList column(const QueryGridModel *model, int c)
{
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->data(model->index(r, c)).toString();
    return values;
}

struct RecordsBench
{
    RecordsBench()
    {
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        G_CompanyName = QStringLiteral("Morla");
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (1,'Ann Lee',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (2,'Bob Ray',0)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (3,'Cy Ann',1)"));
        QVERIFY(G_LoadDepartments());
    }
    TestHome home;
    TDM dm;
    RecordingHost host;
};

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void punchListShowsStatusAndFilters()
    {
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid,OpenDoorFlag) values (1,'2026-03-02 08:00:00',129,1,1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (2,'2026-03-02 09:00:00',5,1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (3,'2026-03-01 09:00:00',0,1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (99,'2026-03-03 09:00:00',0,1)"));
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.filterDate()->setDate(QDate(2026, 3, 2));
        QCOMPARE(column(screen.model(), 0), (QStringList{"1", "2", "99"}));
        QCOMPARE(column(screen.model(), 4), (QStringList{"Off Duty", "5", "On Duty"}));
        QCOMPARE(column(screen.model(), 5), (QStringList{"Enable", "Disable", "Disable"}));
        QCOMPARE(column(screen.model(), 2), (QStringList{"Sales", "Morla", "Morla"}));
        QCOMPARE(column(screen.model(), 3).first(), QStringLiteral("2026-03-02 08:00:00"));

        screen.filterDept()->setCurrentIndex(1); // Sales
        QCOMPARE(column(screen.model(), 0), QStringList{"1"});
        screen.filterEmployee()->setEditText(QStringLiteral("ALL")); // any case means everybody of the department
        QCOMPARE(column(screen.model(), 0), QStringList{"1"});
        screen.filterEmployee()->setEditText(QStringLiteral("Ray")); // a fragment ignores the department
        QCOMPARE(column(screen.model(), 0), QStringList{"2"});
        screen.filterEmployee()->setEditText(QStringLiteral("O'Brien")); // a quote is only a character
        QCOMPARE(screen.model()->rowCount(), 0);
    }

    void manualPunchForEveryone()
    {
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (2,'2026-03-02 12:00:00',1,-1)")); // already there
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (3,'2026-03-02 12:00:00',0,-1)")); // another status
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.punchDate()->setDate(QDate(2026, 3, 2));
        screen.status()->setCurrentIndex(1);
        screen.punchReason()->setText(QStringLiteral("forgot card"));
        screen.AddPunches();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        QCOMPARE(queryRows(QStringLiteral("select Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag,Reason from Checkinout order by Userid,CheckType")),
                 (QStringList{"1|2026-03-02 12:00:00|1|-1|0|0|0|forgot card", "2|2026-03-02 12:00:00|1|-1|0|0|0|",
                              "3|2026-03-02 12:00:00|0|-1|0|0|0|", "3|2026-03-02 12:00:00|1|-1|0|0|0|forgot card"}));
    }

    void manualPunchForOneEmployeeOrNobody_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<int>("department");
        QTest::addColumn<QStringList>("punched");
        QTest::addColumn<QString>("message");
        QTest::newRow("one employee") << "Cy Ann" << 0 << QStringList{"3"} << "Success";
        QTest::newRow("one department") << "All" << 1 << QStringList{"1", "3"} << "Success";
        QTest::newRow("unknown name") << "Nobody" << 0 << QStringList() << "Employee name can not find!";
        QTest::newRow("name in other case") << "cy ann" << 0 << QStringList() << "Employee name can not find!";
    }
    void manualPunchForOneEmployeeOrNobody()
    {
        QFETCH(QString, employee);
        QFETCH(int, department);
        QFETCH(QStringList, punched);
        QFETCH(QString, message);
        RecordsBench bench;
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.punchDept()->setCurrentIndex(department);
        screen.punchEmployee()->setEditText(employee);
        screen.AddPunches();
        QCOMPARE(MessageBox::shown(), QStringList{message});
        QCOMPARE(queryRows(QStringLiteral("select Userid from Checkinout order by Userid")), punched);
    }

    void leaveAddedAndListed()
    {
        RecordsBench bench;
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.typeList()->setCurrentIndex(1);
        QVERIFY(screen.showsLeave());
        screen.leaveEmployee()->setEditText(QStringLiteral("Ann Lee"));
        screen.leaveStartDate()->setDate(QDate::currentDate());
        screen.leaveEndDate()->setDate(QDate::currentDate().addDays(1));
        screen.leaveHours()->setValue(12);
        screen.AddLeave();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        QCOMPARE(queryRows(QStringLiteral("select Userid,BeginTime,EndTime,LeaveClassid,LeaveTime from UserLeave")),
                 QStringList{QStringLiteral("1|%1 08:00:00|%2 18:00:00|0|12").arg(today, tomorrow)});
        QCOMPARE(column(screen.model(), 4), QStringList{"Business"});
        screen.grid()->selectRow(0);
        screen.DeleteSelected();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from UserLeave")), QStringList{"0"});
    }

    void clearingKeepsTheChosenDay()
    {
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2015-06-01 08:00:00',1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2015-05-31 23:59:00',1)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2015-05-20 08:00:00','2015-05-31 18:00:00')"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2015-05-20 08:00:00','2015-06-02 18:00:00')"));
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.rangeDate()->setDate(QDate(2015, 6, 1));
        screen.ClearExpired();
        QCOMPARE(queryRows(QStringLiteral("select CheckTime from Checkinout")), QStringList{"2015-06-01 08:00:00"});
        QCOMPARE(queryRows(QStringLiteral("select EndTime from UserLeave")), QStringList{"2015-06-02 18:00:00"});
    }

    // Every employee's row or none: a refusal for one employee shows the database's words.
    void refusedRecordWorkChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("action");
        QTest::newRow("manual punch") << "Checkinout" << "insert" << "new.Userid = 3" << "punch";
        QTest::newRow("leave") << "UserLeave" << "insert" << "new.Userid = 3" << "leave";
        QTest::newRow("clearing leave") << "UserLeave" << "delete" << "" << "clear";
        QTest::newRow("deleting chosen punches") << "Checkinout" << "delete" << "old.Userid = 2" << "delete";
    }
    void refusedRecordWorkChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, when);
        QFETCH(QString, action);
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (1,'2000-01-01 08:00:00',1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (2,'2000-01-01 09:00:00',1)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (1,'2000-01-01 08:00:00','2000-01-01 18:00:00')"));
        refuseStatements(table, operation, when);
        const QStringList before = databaseSnapshot();
        TfrmRecords screen(&bench.host);
        screen.show();
        if (action == QLatin1String("punch")) {
            screen.AddPunches();
        } else if (action == QLatin1String("leave")) {
            screen.typeList()->setCurrentIndex(1);
            screen.AddLeave();
        } else if (action == QLatin1String("clear")) {
            screen.ClearExpired();
        } else {
            screen.filterDate()->setDate(QDate(2000, 1, 1));
            screen.grid()->selectAll();
            screen.DeleteSelected();
        }
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().contains(RefusalText), qPrintable(MessageBox::shown().first()));
        QCOMPARE(databaseSnapshot(), before);
    }

    void holidaysAddedAndDeleted()
    {
        RecordsBench bench;
        TfrmHoliday screen(&bench.host);
        screen.show();
        screen.Add(); // no name: nothing
        screen.nameEdit()->setText(QStringLiteral("Founders"));
        screen.startEdit()->setDate(QDate(2026, 5, 4));
        screen.daysEdit()->setValue(2);
        screen.perYearBox()->setChecked(false);
        screen.Add();
        QCOMPARE(queryRows(QStringLiteral("select Name,BDate,Days,PerYear from Holiday")), QStringList{"Founders|2026-05-04 00:00:00|2|0"});
        QCOMPARE(screen.model()->data(screen.model()->index(0, 3)).toString(), QStringLiteral("Disable"));
        screen.grid()->setCurrentIndex(screen.model()->index(0, 0));
        MessageBox::setNextAnswers({true});
        screen.Delete();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Holiday")), QStringList{"0"});
    }
};

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
