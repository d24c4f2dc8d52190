/*
 * Tests the weekday picker's mask and text, and the two rule screens TfrmScheduled0 and
 * TfrmScheduled1. The rule screens are checked on deleting, default handling, adding, modifying,
 * decimal precision, keyboard use and shift times. Each slot builds a RuleBench, inserts rows by
 * SQL, and drives the screen through its accessors and public actions. It then compares stored
 * rows, shown messages, G_ShiftList and what RecordingHost recorded. Answers to questions are
 * queued with setNextAnswers before the action that asks.
 */
#include "decimalspinbox.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "recordinghost.h"
#include "refusals.h"
#include "scheduled0.h"
#include "scheduled1.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"
#include "weekdaypicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

namespace {

// Rebuilt by each test; it also sets G_SalaryType to 0, so a test that changes it does not affect
// the next one.
struct RuleBench
{
    RuleBench()
    {
        MessageBox::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        G_SalaryType = 0;
    }
    TestHome home;
    TDM dm;
    RecordingHost host;
};

} // namespace

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void pickerText_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("text");
        // Bit 0 is Sunday and bit 6 Saturday: 65 = 1 + 64 gives Sun and Sat, and 62 = 2+4+8+16+32
        // gives Monday to Friday. Each name is followed by a comma.
        QTest::newRow("Sunday and Saturday") << 65 << "Sun,Sat,";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("weekdays") << 62 << "Mon,Tue,Wed,Thu,Fri,";
    }
    void pickerText()
    {
        QFETCH(int, mask);
        QFETCH(QString, text);
        const QStringList names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        QCOMPARE(WeekdayPicker::textFor(mask, names), text);
        WeekdayPicker picker;
        picker.setDayNames(names);
        // Toggling days 0 and 6 sets bits 1 and 64, and toggling day 3 twice leaves bit 8 clear,
        // so the mask ends at 65.
        picker.toggleDay(0);
        picker.toggleDay(6);
        picker.toggleDay(3);
        picker.toggleDay(3); // off again
        QCOMPARE(picker.mask(), 65);
        QCOMPARE(picker.text(), QStringLiteral("Sun,Sat,"));
    }

    // Deleting any rule makes the first remaining rule the default and moves employees of the
    // deleted rule onto it.
    void deletingARuleMakesTheFirstOneDefault()
    {
        RuleBench bench;
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('A',0)"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('B',1)"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('C',0)"));
        execSql(QStringLiteral("insert into Scheduled1 (ClassName,DefaultRules) values ('S',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,classid) values (1,3)"));
        execSql(QStringLiteral("insert into userinfo (usercode,classid) values (2,2)"));
        TfrmScheduled0 screen(&bench.host);
        screen.show();
        // Row 2 is C, which has ID 3.
        screen.RowClicked(2); // C
        MessageBox::setNextAnswers({true});
        screen.Delete();
        // B was the default and C is deleted, yet A becomes the default and B loses the flag.
        QCOMPARE(queryRows(QStringLiteral("select ClassName,DefaultRules from Scheduled0 order by ID")), (QStringList{"A|1", "B|0"}));
        // User 1 had classid 3 (C) and now has 1 (A); user 2 on B keeps 2.
        QCOMPARE(queryRows(QStringLiteral("select usercode,classid from userinfo order by usercode")), (QStringList{"1|1", "2|2"}));
        QCOMPARE(queryRows(QStringLiteral("select DefaultRules from Scheduled1")), QStringList{"1"});
        QCOMPARE(G_ShiftList.names(), (QStringList{"A", "B"}));
        // The host records 2, the clicked row index, not C's ID 3.
        QCOMPARE(bench.host.discarded, QList<int>{2});

        MessageBox::setNextAnswers({true});
        screen.Delete();
        // Cleared after the second delete, so only the third delete's message is counted.
        MessageBox::clearShown();
        screen.Delete(); // the last rule stays, and the operator is told why
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().startsWith(QStringLiteral("The last rule cannot be deleted")), qPrintable(MessageBox::shown().first()));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from Scheduled0")), QStringList{"1"});
    }

    // Deleting the default B would also move user 1 and the default flag. The snapshot shows none
    // of these changes survive the refusal.
    void refusedDeleteChangesNothing()
    {
        RuleBench bench;
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('A',0)"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('B',1)"));
        execSql(QStringLiteral("insert into userinfo (usercode,classid) values (1,2)"));
        refuseStatements(QStringLiteral("Scheduled0"), QStringLiteral("delete"));
        const QStringList before = databaseSnapshot();
        TfrmScheduled0 screen(&bench.host);
        screen.show();
        screen.RowClicked(1); // B, the default
        MessageBox::setNextAnswers({true});
        screen.Delete();
        // Two messages: the question, then the refusal.
        QCOMPARE(MessageBox::shown().size(), 2);
        QVERIFY2(MessageBox::shown().last().contains(RefusalText), qPrintable(MessageBox::shown().last()));
        QCOMPARE(databaseSnapshot(), before);
    }

    void savingADefaultClearsTheOthers()
    {
        RuleBench bench;
        // RoundClock 15 with RoundClockBL 1 is the rule shown when Add starts, which is why the
        // new rule starts with the default box ticked.
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules,RoundClock,RoundClockBL) values ('A',1,15,1)"));
        execSql(QStringLiteral("insert into Scheduled1 (ClassName,DefaultRules) values ('S',1)"));
        TfrmScheduled0 screen(&bench.host);
        screen.show();
        screen.Add();
        QVERIFY(screen.defaultBox()->isChecked()); // inherited from the rule shown last
        screen.Save();
        // Saving without a name is refused with this message, and the panel stays in edit mode.
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Entered Information incomplete!")});
        QVERIFY(screen.isEditing());
        screen.nameEdit()->setText(QStringLiteral("B"));
        screen.roundBox()->click(); // unticked: the minutes keep their value and are saved
        QVERIFY(!screen.roundMinutes()->isEnabled());
        screen.Save();
        QVERIFY(!screen.isEditing());
        // A loses its default flag when B is saved as default. B is stored with RoundClockBL 0 but
        // keeps RoundClock 15.
        QCOMPARE(queryRows(QStringLiteral("select ClassName,DefaultRules,RoundClockBL,RoundClock from Scheduled0 order by ID")),
                 (QStringList{"A|0|1|15", "B|1|0|15"}));
        // The panel shows the rule just stored, not the first row with an emptied name.
        QCOMPARE(screen.nameEdit()->text(), QStringLiteral("B"));
        QCOMPARE(screen.grid()->currentIndex().row(), 1);
        QVERIFY(!screen.roundBox()->isChecked());
        // Saving a default in Scheduled0 leaves Scheduled1's default untouched.
        QCOMPARE(queryRows(QStringLiteral("select DefaultRules from Scheduled1")), QStringList{"1"});
        // Index 0 holds B, the new default, though A was stored first.
        QCOMPARE(G_ShiftList.name(0), QStringLiteral("B"));
    }

    void modifyingKeepsTheRow()
    {
        RuleBench bench;
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules,OverTimeBl,OverTimeHourse) values ('A',1,1,8)"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('B',0)"));
        TfrmScheduled0 screen(&bench.host);
        screen.show();
        screen.RowClicked(0);
        screen.Modify();
        // The default rule's box is disabled while modifying.
        QVERIFY(!screen.defaultBox()->isEnabled()); // the default cannot be un-defaulted
        screen.overtimeHours()->setValue(7.5);
        screen.weekdays()->setMask(65);
        screen.Save();
        // Only A changes; B keeps its zeros.
        QCOMPARE(queryRows(QStringLiteral("select ClassName,OverTimeHourse,WeekDay,DefaultRules from Scheduled0 order by ID")),
                 (QStringList{"A|7.5|65|1", "B|0|0|0"}));
    }

    // Values are kept to the precision stored; an edit takes at least four decimals.
    void precisionKept_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("typed"); // 0: leave the field as loaded
        QTest::addColumn<QString>("saved");
        // Three stored decimals are shown as three, while 1.5 and 7.5 are padded to two in the
        // field yet saved as stored.
        QTest::newRow("rate of three decimals, only looked at") << "RegularPayRate" << 1.125 << "1.125" << 0.0 << "1.125";
        QTest::newRow("rate of six decimals, only looked at") << "OverTimePayRate" << 1.234567 << "1.234567" << 0.0 << "1.234567";
        QTest::newRow("hours of three decimals") << "OverTimeHourse" << 7.875 << "7.875" << 0.0 << "7.875";
        QTest::newRow("rate typed with four decimals") << "RegularPayRate" << 1.5 << "1.50" << 1.0625 << "1.0625";
        QTest::newRow("minutes of one decimal") << "RoundClock" << 7.5 << "7.50" << 0.0 << "7.5";
    }
    void precisionKept()
    {
        QFETCH(QString, column);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(double, typed);
        QFETCH(QString, saved);
        RuleBench bench;
        // The 'g' format with 17 digits writes the double at full precision, so the stored value
        // is exactly the row's value.
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules,%1) values ('A',1,%2)").arg(column).arg(stored, 0, 'g', 17));
        TfrmScheduled0 screen(&bench.host);
        screen.show();
        screen.Modify();
        // The overtime pay rate has no accessor, so it is found by object name.
        DecimalSpinBox *field = column == QLatin1String("RegularPayRate") ? screen.regularRate()
            : column == QLatin1String("OverTimeHourse")                   ? screen.overtimeHours()
            : column == QLatin1String("RoundClock")                       ? screen.roundMinutes()
                                                                          : screen.findChild<DecimalSpinBox *>(QStringLiteral("edtOverTimePayRate"));
        QVERIFY(field);
        QCOMPARE(field->text(), shown); // every stored decimal, at least two
        if (typed != 0) {
            field->clear();
            // Typed as four decimals, e.g. 1.0625 as "1.0625", so the field must accept four
            // places.
            QTest::keyClicks(field, QString::number(typed, 'f', 4));
            QCOMPARE(field->value(), typed);
        }
        screen.Save();
        QCOMPARE(queryRows(QStringLiteral("select %1 from Scheduled0").arg(column)), QStringList{saved});
    }

    void keyboardInTheEditPanel()
    {
        RuleBench bench;
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('A',1)"));
        TfrmScheduled0 screen(&bench.host);
        screen.show();
        screen.activateWindow();
        // Focus checks below only hold once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.Add();
        // Add puts focus on the name field.
        QCOMPARE(QApplication::focusWidget(), screen.nameEdit()); // the first field of the panel
        QTest::keyClicks(screen.nameEdit(), QStringLiteral("Late"));
        QTest::keyClick(screen.nameEdit(), Qt::Key_Return); // Enter saves
        QVERIFY(!screen.isEditing());
        QCOMPARE(queryRows(QStringLiteral("select ClassName from Scheduled0 order by ID")), (QStringList{"A", "Late"}));
        screen.Modify();
        QCOMPARE(QApplication::focusWidget(), screen.nameEdit());
        QTest::keyClicks(screen.nameEdit(), QStringLiteral("r"));
        // Sent to whichever widget has focus, so Escape works from inside the panel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // Escape cancels
        QVERIFY(!screen.isEditing());
        // The typed "r" was not saved.
        QCOMPARE(queryRows(QStringLiteral("select ClassName from Scheduled0 order by ID")), (QStringList{"A", "Late"}));
        screen.grid()->setFocus();
        // Tab moves focus out of the grid instead of between its cells.
        QTest::keyClick(screen.grid(), Qt::Key_Tab); // Tab leaves the grid
        QVERIFY(QApplication::focusWidget() != screen.grid());
    }

    void shiftRules()
    {
        RuleBench bench;
        // The shift-rule screen is tested with salary type 1.
        G_SalaryType = 1;
        execSql(QStringLiteral("insert into Scheduled1 (ClassName,OnDuty,OffDuty,DefaultRules) values ('Night','1899-12-30 00:00:00','1899-12-30 06:00:00',1)"));
        TfrmScheduled1 screen(&bench.host);
        screen.show();
        // A duty time of exactly midnight on 1899-12-30 is shown as empty text, while 06:00 is
        // shown as hours and minutes.
        QCOMPARE(screen.model()->data(screen.model()->index(0, 2)).toString(), QString()); // midnight shows empty
        QCOMPARE(screen.model()->data(screen.model()->index(0, 3)).toString(), QStringLiteral("06:00"));
        screen.Modify();
        QVERIFY(!screen.nameEdit()->isEnabled()); // a shift rule keeps its name
        screen.onDuty()->setTime(QTime(22, 30));
        screen.restBox()->setChecked(true);
        screen.restMinutes()->setValue(30);
        screen.Save();
        // The new time keeps the 1899-12-30 date, and the rest box and minutes are stored as BLRTR
        // 1 and RTR 30.
        QCOMPARE(queryRows(QStringLiteral("select ClassName,OnDuty,BLRTR,RTR from Scheduled1")), QStringList{"Night|1899-12-30 22:30:00|1|30"});
        QCOMPARE(TfrmScheduled1::dutyText(QStringLiteral("1899-12-30 22:30:00")), QStringLiteral("22:30"));
        // Put back for the rest of the run; RuleBench sets it to 0 for every test as well.
        G_SalaryType = 0;
    }
};

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
