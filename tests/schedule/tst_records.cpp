/*
 * Tests the records screen (punch list, manual punches, leave entries, deleting and clearing) and
 * the holiday screen against a freshly prepared database. Each slot builds its own RecordsBench,
 * adds the rows it needs, and drives the screen through its widget accessors and public actions.
 * It then checks three things: the grid model, the message texts MessageBox::shown() collected,
 * and rows read back by SQL. Data-driven slots pair with a _data function whose rows QFETCH reads.
 * Answers to questions must be queued with setNextAnswers before the action that asks.
 */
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

// Reads column c of every model row as text, in model order, so a whole column is compared in one
// QCOMPARE; a model with no rows gives an empty list.
QStringList column(const QueryGridModel *model, int c)
{
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->data(model->index(r, c)).toString();
    return values;
}

// Shared setup rebuilt by every test, so no rows or globals leak between slots.
struct RecordsBench
{
    // The body can use home because members are built, in declaration order home, dm, host, before
    // the constructor body runs.
    RecordsBench()
    {
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        // The punch list shows this company name where an employee has no department, e.g. column
        // 2 reads "Morla" for 517 and for the unknown user 99.
        G_CompanyName = QStringLiteral("Morla");
        // Row ids, employee numbers and department numbers never coincide, so a statement
        // that used the wrong column would show.
        execSql(QStringLiteral("insert into Dept (Deptid,DeptName) values (5,'Sales')"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (301,'Ann Lee',5)"));
        // Bob Ray's department 0 has no Dept row, which is the case the company-name fallback
        // covers.
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (517,'Bob Ray',0)"));
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (742,'Cy Ann',5)"));
        // Loaded after the inserts so the department lists include Sales, which then sits at index
        // 1 of the department combos.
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
    // A status, door flag, department and date filter are each shown as text, and the name filter
    // is matched as a plain fragment.
    void punchListShowsStatusAndFilters()
    {
        RecordsBench bench;
        // CheckType 129 with OpenDoorFlag 1 must read "Off Duty" and "Enable"; CheckType 5 has no
        // name and is shown as the number "5".
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid,OpenDoorFlag) values (301,'2026-03-02 08:00:00',129,1,1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (517,'2026-03-02 09:00:00',5,1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (742,'2026-03-01 09:00:00',0,1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (99,'2026-03-03 09:00:00',0,1)"));
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.filterDate()->setDate(QDate(2026, 3, 2));
        // 742's punch of 1 March drops out while 99's punch of 3 March stays, so the chosen date
        // does not match a single day only; 99 is listed even without a userinfo row.
        QCOMPARE(column(screen.model(), 0), (QStringList{"301", "517", "99"}));
        QCOMPARE(column(screen.model(), 4), (QStringList{"Off Duty", "5", "On Duty"}));
        QCOMPARE(column(screen.model(), 5), (QStringList{"Enable", "Disable", "Disable"}));
        QCOMPARE(column(screen.model(), 2), (QStringList{"Sales", "Morla", "Morla"}));
        QCOMPARE(column(screen.model(), 3).first(), QStringLiteral("2026-03-02 08:00:00"));

        screen.filterDept()->setCurrentIndex(1); // Sales
        // 742 is also in Sales, but its only punch is dated 1 March, so 301 alone remains.
        QCOMPARE(column(screen.model(), 0), QStringList{"301"});
        screen.filterEmployee()->setEditText(QStringLiteral("ALL")); // any case means everybody of the department
        QCOMPARE(column(screen.model(), 0), QStringList{"301"});
        screen.filterEmployee()->setEditText(QStringLiteral("ob R")); // a fragment in the middle, whatever the department
        QCOMPARE(column(screen.model(), 0), QStringList{"517"});
        screen.filterEmployee()->setEditText(QStringLiteral("O'Brien")); // a quote is only a character
        // No row matches and the query still runs, so the quote reached the database as data.
        QCOMPARE(screen.model()->rowCount(), 0);
    }

    // Every employee gets a punch at the chosen day and status, except where an identical punch
    // exists.
    void manualPunchForEveryone()
    {
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (517,'2026-03-02 12:00:00',1,-1)")); // already there
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid) values (742,'2026-03-02 12:00:00',0,-1)")); // another status
        TfrmRecords screen(&bench.host);
        screen.show();
        // No time is set; the expected rows carry 12:00:00.
        screen.punchDate()->setDate(QDate(2026, 3, 2));
        // Status index 1 is stored as CheckType 1.
        screen.status()->setCurrentIndex(1);
        screen.punchReason()->setText(QStringLiteral("forgot card"));
        screen.AddPunches();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        // 517 already had CheckType 1 at 12:00 and keeps one row with an empty reason, so the
        // duplicate was skipped. 742 had only CheckType 0, so it gains a second row. Manual
        // punches are stored with Sensorid -1 and BackCode, WorkCode and OpenDoorFlag 0.
        QCOMPARE(queryRows(QStringLiteral("select Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag,Reason from Checkinout order by Userid,CheckType")),
                 (QStringList{"301|2026-03-02 12:00:00|1|-1|0|0|0|forgot card", "517|2026-03-02 12:00:00|1|-1|0|0|0|",
                              "742|2026-03-02 12:00:00|0|-1|0|0|0|", "742|2026-03-02 12:00:00|1|-1|0|0|0|forgot card"}));
    }

    void manualPunchForOneEmployeeOrNobody_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<int>("department");
        QTest::addColumn<QStringList>("punched");
        QTest::addColumn<QString>("message");
        QTest::newRow("one employee") << "Cy Ann" << 0 << QStringList{"742"} << "Success";
        // Department index 1 is Sales, so 301 and 742 are punched and 517, in department 0, is
        // not.
        QTest::newRow("one department") << "All" << 1 << QStringList{"301", "742"} << "Success";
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
        // No punches exist beforehand, so the Userids read back are exactly those punched by this
        // call.
        QCOMPARE(queryRows(QStringLiteral("select Userid from Checkinout order by Userid")), punched);
    }

    void leaveAddedAndListed()
    {
        RecordsBench bench;
        TfrmRecords screen(&bench.host);
        screen.show();
        // Index 1 of the type list switches the screen to leave entries.
        screen.typeList()->setCurrentIndex(1);
        QVERIFY(screen.showsLeave());
        screen.leaveEmployee()->setEditText(QStringLiteral("Ann Lee"));
        screen.leaveStartDate()->setDate(QDate::currentDate());
        screen.leaveEndDate()->setDate(QDate::currentDate().addDays(1));
        screen.leaveHours()->setValue(12);
        screen.AddLeave();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        // Leave starts at 08:00 on the start day and ends at 18:00 on the end day; the 12 hours go
        // to LeaveTime and the class defaults to 0.
        QCOMPARE(queryRows(QStringLiteral("select Userid,BeginTime,EndTime,LeaveClassid,LeaveTime from UserLeave")),
                 QStringList{QStringLiteral("301|%1 08:00:00|%2 18:00:00|0|12").arg(today, tomorrow)});
        // Leave class 0 is listed as "Business".
        QCOMPARE(column(screen.model(), 4), QStringList{"Business"});
        screen.grid()->selectRow(0);
        screen.DeleteSelected();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("The selected rows will be deleted.\nLeave entries: 1\n\nDo you want to continue?")});
        QCOMPARE(queryRows(QStringLiteral("select count(*) from UserLeave")), QStringList{"0"});
    }

    void leaveEndingBeforeItStartsIsRefused()
    {
        RecordsBench bench;
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.typeList()->setCurrentIndex(1);
        screen.leaveEmployee()->setEditText(QStringLiteral("Ann Lee"));
        screen.leaveStartDate()->setDate(QDate(2026, 3, 3));
        screen.leaveEndDate()->setDate(QDate(2026, 3, 2));
        screen.AddLeave();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().startsWith(QStringLiteral("The leave ends before it starts")), qPrintable(MessageBox::shown().first()));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from UserLeave")), QStringList{"0"});
        screen.leaveEndDate()->setDate(QDate(2026, 3, 3)); // the same day, 08:00 to 18:00
        screen.AddLeave();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from UserLeave")), QStringList{"1"});
    }

    // One row among several of the same employee goes, by its own id, after a question that
    // names how many.
    void deletingOneRowOfAnEmployee_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("answer");
        QTest::newRow("punch") << false << true;
        QTest::newRow("leave") << true << true;
        QTest::newRow("punch, cancelled") << false << false;
    }
    void deletingOneRowOfAnEmployee()
    {
        QFETCH(bool, leave);
        QFETCH(bool, answer);
        RecordsBench bench;
        // Three punches and three leave entries for the same employee on the same day make a
        // delete by employee or by day visible as extra rows gone.
        for (const char *time : {"08:00:00", "12:00:00", "17:00:00"}) {
            execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (742,'2026-03-02 %1',1)").arg(QLatin1String(time)));
            execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (742,'2026-03-02 %1','2026-03-02 18:00:00')").arg(QLatin1String(time)));
        }
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.filterDate()->setDate(QDate(2026, 3, 2));
        if (leave)
            screen.typeList()->setCurrentIndex(1);
        QCOMPARE(screen.model()->rowCount(), 3);
        const qint64 chosen = screen.model()->field(1, QStringLiteral("id")).toLongLong();
        screen.grid()->selectRow(1);
        MessageBox::setNextAnswers({answer});
        screen.DeleteSelected();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().contains(leave ? QStringLiteral("Leave entries: 1") : QStringLiteral("Punch records: 1")),
                 qPrintable(MessageBox::shown().first()));
        const QString table = leave ? QStringLiteral("UserLeave") : QStringLiteral("Checkinout");
        const QString time = leave ? QStringLiteral("BeginTime") : QStringLiteral("CheckTime");
        // With answer false the chosen id must survive, so Cancel deletes nothing.
        QCOMPARE(queryRows(QStringLiteral("select count(*) from %1 where id = %2").arg(table).arg(chosen)), QStringList{answer ? "0" : "1"});
        const QStringList kept = answer ? QStringList{"2026-03-02 08:00:00", "2026-03-02 17:00:00"}
                                        : QStringList{"2026-03-02 08:00:00", "2026-03-02 12:00:00", "2026-03-02 17:00:00"};
        // Rows are listed by time, so row 1 was the 12:00 entry, and only it disappears.
        QCOMPARE(queryRows(QStringLiteral("select %1 from %2 where Userid = 742 order by %1").arg(time, table)), kept);
        // The model is reloaded after the delete, and after a cancel it still shows all three
        // rows.
        QCOMPARE(screen.model()->rowCount(), answer ? 2 : 3);
    }

    void dateTimeColumnsFitTheirText()
    {
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (301,'2026-12-13 23:58:59',1)"));
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.filterDate()->setDate(QDate(2026, 12, 13));
        const QString shown = column(screen.model(), 3).value(0);
        QCOMPARE(shown, QStringLiteral("2026-12-13 23:58:59"));
        // The width must exceed the pixel advance of the text, so the full date and time are
        // visible without eliding.
        QVERIFY(screen.grid()->columnWidth(3) > screen.grid()->fontMetrics().horizontalAdvance(shown));
        screen.typeList()->setCurrentIndex(1);
        // No UserLeave rows exist here, so leave columns 2 and 3 must be wide enough for a date
        // and time text before any data arrives.
        for (const int c : {2, 3})
            QVERIFY(screen.grid()->columnWidth(c) > screen.grid()->fontMetrics().horizontalAdvance(shown));
    }

    // The question names the day and how many rows of each kind will go; Cancel keeps all.
    void clearingAsksFirstAndKeepsTheChosenDay_data()
    {
        QTest::addColumn<bool>("punches");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("punchesLeft");
        QTest::addColumn<QStringList>("leaveLeft");
        const QStringList allPunches = {"2015-05-30 07:00:00", "2015-05-31 23:59:00", "2015-06-01 00:00:00", "2015-06-01 08:00:00"};
        const QStringList allLeave = {"2015-05-31 18:00:00", "2015-06-02 18:00:00"};
        // The 00:00:00 punch of 1 June is counted with the two earlier ones, so the start of the
        // day itself is cleared. Leave is judged by EndTime: both entries begin 20 May, yet only
        // the one ending 31 May goes.
        QTest::newRow("both") << true << true << true << "Punch records: 3\nLeave entries: 1" << QStringList{"2015-06-01 08:00:00"}
                              << QStringList{"2015-06-02 18:00:00"};
        QTest::newRow("punches only") << true << false << true << "Punch records: 3\nLeave entries: 0" << QStringList{"2015-06-01 08:00:00"}
                                      << allLeave;
        QTest::newRow("leave only") << false << true << true << "Punch records: 0\nLeave entries: 1" << allPunches
                                    << QStringList{"2015-06-02 18:00:00"};
        QTest::newRow("cancelled") << true << true << false << "Punch records: 3\nLeave entries: 1" << allPunches << allLeave;
    }
    void clearingAsksFirstAndKeepsTheChosenDay()
    {
        QFETCH(bool, punches);
        QFETCH(bool, leave);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, punchesLeft);
        QFETCH(QStringList, leaveLeft);
        RecordsBench bench;
        // Inserted out of time order so the checks cannot depend on insertion order.
        for (const char *time : {"2015-06-01 08:00:00", "2015-05-31 23:59:00", "2015-06-01 00:00:00", "2015-05-30 07:00:00"})
            execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (301,'%1',1)").arg(QLatin1String(time)));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (301,'2015-05-20 08:00:00','2015-05-31 18:00:00')"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (301,'2015-05-20 08:00:00','2015-06-02 18:00:00')"));
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.rangeDate()->setDate(QDate(2015, 6, 1));
        // The two boxes pick which kinds of rows are cleared; an unchecked kind is counted as 0 in
        // the question.
        screen.attendanceBox()->setChecked(punches);
        screen.exceptionBox()->setChecked(leave);
        MessageBox::setNextAnswers({answer});
        screen.ClearExpired();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Data up to the start of 2015-06-01 will be deleted.\n") + question
                                                  + QStringLiteral("\n\nDo you want to continue?")});
        QCOMPARE(queryRows(QStringLiteral("select CheckTime from Checkinout order by CheckTime")), punchesLeft);
        QCOMPARE(queryRows(QStringLiteral("select EndTime from UserLeave order by EndTime")), leaveLeft);
    }

    void clearingNothingSaysSo()
    {
        RecordsBench bench;
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (301,'2015-06-01 08:00:00',1)"));
        TfrmRecords screen(&bench.host);
        screen.show();
        screen.rangeDate()->setDate(QDate(2015, 6, 1));
        screen.ClearExpired();
        // The only punch is at 08:00 on the cut-off day, so it is kept, and a notice replaces the
        // question.
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("There is nothing to delete up to the start of 2015-06-01.")});
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Checkinout")), QStringList{"1"});
    }

    // Every employee's row or none: a refusal for one employee shows the database's words.
    void refusedRecordWorkChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("action");
        // Refusing only 742's insert while 301 and 517 come earlier in the work checks that the
        // rows already written are undone too.
        QTest::newRow("manual punch") << "Checkinout" << "insert" << "new.Userid = 742" << "punch";
        QTest::newRow("leave") << "UserLeave" << "insert" << "new.Userid = 742" << "leave";
        // An empty condition refuses every UserLeave delete.
        QTest::newRow("clearing leave") << "UserLeave" << "delete" << "" << "clear";
        QTest::newRow("deleting chosen punches") << "Checkinout" << "delete" << "old.Userid = 517" << "delete";
    }
    void refusedRecordWorkChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, when);
        QFETCH(QString, action);
        RecordsBench bench;
        // The rows are dated 2000, so the clear action finds leave to delete and reaches the
        // refused statement.
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (301,'2000-01-01 08:00:00',1)"));
        execSql(QStringLiteral("insert into Checkinout (Userid,CheckTime,Sensorid) values (517,'2000-01-01 09:00:00',1)"));
        execSql(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime) values (301,'2000-01-01 08:00:00','2000-01-01 18:00:00')"));
        refuseStatements(table, operation, when);
        // Taken after the refusal is installed, so the comparison covers only what the screen
        // does.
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
            // The filter date shows both 2000 punches, and selecting all puts 301's allowed row
            // and 517's refused row in one delete.
            screen.filterDate()->setDate(QDate(2000, 1, 1));
            screen.grid()->selectAll();
            screen.DeleteSelected();
        }
        // Deletes ask first (OK here); then the refusal is shown.
        QCOMPARE(MessageBox::shown().size(), action == QLatin1String("clear") || action == QLatin1String("delete") ? 2 : 1);
        // The last message must carry the database's refusal text, not a generic error.
        QVERIFY2(MessageBox::shown().last().contains(RefusalText), qPrintable(MessageBox::shown().last()));
        QCOMPARE(databaseSnapshot(), before);
    }

    // A holiday of the same name on the same day, or on the same month and day when both
    // recur every year, is there already.
    void duplicateHolidays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<bool>("perYear");
        QTest::addColumn<bool>("refused");
        // The stored name is "Founders", so the name comparison ignores case. The message quotes
        // the name as typed.
        QTest::newRow("same name and day") << "founders" << QDate(2026, 5, 4) << false << true;
        QTest::newRow("same name, another day") << "Founders" << QDate(2026, 5, 5) << false << false;
        QTest::newRow("another name, same day") << "Spring" << QDate(2026, 5, 4) << false << false;
        // A yearly holiday on 4 May 2031 matches the yearly one stored for 4 May 2026; the one-off
        // in the next row does not.
        QTest::newRow("yearly on a yearly one's day") << "Founders" << QDate(2031, 5, 4) << true << true;
        QTest::newRow("once on a yearly one's day") << "Founders" << QDate(2031, 5, 4) << false << false;
    }
    void duplicateHolidays()
    {
        QFETCH(QString, name);
        QFETCH(QDate, start);
        QFETCH(bool, perYear);
        QFETCH(bool, refused);
        RecordsBench bench;
        // PerYear 1 makes this holiday recur yearly.
        execSql(QStringLiteral("insert into Holiday (Name,BDate,Days,PerYear) values ('Founders','2026-05-04 00:00:00',1,1)"));
        TfrmHoliday screen(&bench.host);
        screen.show();
        screen.nameEdit()->setText(name);
        screen.startEdit()->setDate(start);
        screen.perYearBox()->setChecked(perYear);
        screen.Add();
        QCOMPARE(MessageBox::shown().size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(MessageBox::shown().first(), QStringLiteral("The holiday %1 starting on %2 already exists.").arg(name, start.toString(Qt::ISODate)));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Holiday")), QStringList{refused ? "1" : "2"});
    }

    void holidaysAddedAndDeleted()
    {
        RecordsBench bench;
        TfrmHoliday screen(&bench.host);
        screen.show();
        // Blank spaces count as no name.
        screen.nameEdit()->setText(QStringLiteral("  "));
        screen.Add(); // no name: nothing stored, and the operator is told
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("The holiday needs a name.")});
        MessageBox::clearShown();
        screen.nameEdit()->setText(QStringLiteral("Founders"));
        screen.startEdit()->setDate(QDate(2026, 5, 4));
        screen.daysEdit()->setValue(2);
        screen.perYearBox()->setChecked(false);
        screen.Add();
        QCOMPARE(queryRows(QStringLiteral("select Name,BDate,Days,PerYear from Holiday")), QStringList{"Founders|2026-05-04 00:00:00|2|0"});
        // PerYear 0 is shown as "Disable" in column 3.
        QCOMPARE(screen.model()->data(screen.model()->index(0, 3)).toString(), QStringLiteral("Disable"));
        QCOMPARE(MessageBox::shown(), QStringList());
        // Delete acts on the current index, so row 0 is made current first.
        screen.grid()->setCurrentIndex(screen.model()->index(0, 0));
        MessageBox::setNextAnswers({true});
        screen.Delete();
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Holiday")), QStringList{"0"});
    }
};

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
