/*
 * Drives the attendance report screens through Qt Test, checking week snapping, refused runs,
 * cancellation, export naming and lazy preview painting. Each screen test first builds a
 * ScreenBench, which scripts MessageBox and FileDialogs, connects a TestHome database and seeds it
 * with a department, a shift, two users and two punches. The screen is then built on the bench's
 * RecordingHost. Tests read what the user would have seen from MessageBox::shown(), clearing it
 * between steps. They queue answers with FileDialogs::setNextNames, and each export takes one; an
 * empty queue acts as a cancelled dialog. The week rules and the desktop-handler lookup are called
 * directly, without a bench.
 */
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
#include "reportpreview.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The constructor body runs after home, dm and host are built, so the database is already there
// when createAndConnect and the inserts run.
struct ScreenBench
{
    ScreenBench()
    {
        // Scripted mode records messages and answers file dialogs from a queue, so no modal window
        // waits for a click.
        MessageBox::setScripted(true);
        FileDialogs::setScripted(true);
        QVERIFY(home.createAndConnect());
        G_LoadLanguage();
        // Weeks start on Sunday for the whole test; the hourly screen snaps its dates to this.
        G_WeekStart = 0;
        G_CompanyName = QStringLiteral("Morla");
        execSql(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        execSql(QStringLiteral("insert into Scheduled0 (ClassName,DefaultRules) values ('Std',1)"));
        // Ann gets the odd card and door values that runThenExport expects to see shown as blank
        // and "Enable".
        execSql(QStringLiteral("insert into userinfo (usercode,name,deptid,cardnum,opendoor) values (1,'Ann Lee',1,'-1',7)"));
        // Bob belongs to no department, yet still appears in the unfiltered list.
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
    // Each row gives a day, a first weekday (0 is Sunday) and the week the hourly screen should
    // propose. For example, Wednesday with weeks from Thursday goes back six days to 2026-02-26
    // and ends six days later on 2026-03-04.
    void hourlyDateRules_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Wednesday 2026-03-04 under every first day of the week.
        QTest::newRow("Wednesday, weeks from Sunday") << "2026-03-04" << 0 << "2026-03-01" << "2026-03-07";
        QTest::newRow("Wednesday, weeks from Monday") << "2026-03-04" << 1 << "2026-03-02" << "2026-03-08";
        QTest::newRow("Wednesday, weeks from Tuesday") << "2026-03-04" << 2 << "2026-03-03" << "2026-03-09";
        QTest::newRow("Wednesday, weeks from Wednesday") << "2026-03-04" << 3 << "2026-03-04" << "2026-03-10";
        QTest::newRow("Wednesday, weeks from Thursday") << "2026-03-04" << 4 << "2026-02-26" << "2026-03-04";
        QTest::newRow("Wednesday, weeks from Friday") << "2026-03-04" << 5 << "2026-02-27" << "2026-03-05";
        QTest::newRow("Wednesday, weeks from Saturday") << "2026-03-04" << 6 << "2026-02-28" << "2026-03-06";
        // A week's first day proposes its own week, never "To" before "From".
        QTest::newRow("Sunday itself") << "2026-03-01" << 0 << "2026-03-01" << "2026-03-07";
        QTest::newRow("Saturday itself, weeks from Saturday") << "2026-03-07" << 6 << "2026-03-07" << "2026-03-13";
        QTest::newRow("Saturday stays") << "2026-03-07" << 0 << "2026-03-01" << "2026-03-07";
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
        // Report buttons stay disabled until a run finishes, and asking for a report anyway only
        // shows a message.
        QVERIFY(!screen.reportButtons().first()->isEnabled());
        screen.ShowReport(ReportLayout::Daily, TReportScreen::Output::Csv);
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Please first Run Report")});

        // The name filter updates the model as it is typed, with no run needed.
        screen.employeeList()->setEditText(QStringLiteral(" ann "));
        QCOMPARE(screen.model()->rowCount(), 1); // the hourly screen trims the name
        screen.employeeList()->setEditText(QStringLiteral("ALL"));
        QCOMPARE(screen.model()->rowCount(), 2);

        // Setting both ends to Wednesday 2026-03-04 snaps them to the Sunday-to-Saturday week
        // around it.
        screen.fromEdit()->setDate(QDate(2026, 3, 4));
        screen.toEdit()->setDate(QDate(2026, 3, 4));
        QCOMPARE(screen.fromEdit()->date(), QDate(2026, 3, 1));
        QCOMPARE(screen.toEdit()->date(), QDate(2026, 3, 7));
        MessageBox::clearShown();
        screen.RunReport();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Success")});
        QVERIFY(screen.reportButtons().first()->isEnabled());
        QCOMPARE(screen.hint()->text(), QString());
        // The run keeps both employees, including Bob without a department.
        QCOMPARE(screen.tables().MemUser.rowCount(), 2);

        QTemporaryDir out;
        QVERIFY(G_WriteSetting(SettingKey::ExportFolder, out.path()));
        MessageBox::clearShown();
        // The queued names answer the next three save dialogs in order. The bare names "daily" and
        // "card" get the extension of their output.
        FileDialogs::setNextNames({QStringLiteral("daily"), out.filePath(QStringLiteral("book.xlsx")), QStringLiteral("card")});
        screen.ShowReport(ReportLayout::Daily, TReportScreen::Output::Csv);
        // Named after the layout and the period, in the last folder used.
        QCOMPARE(FileDialogs::lastSuggestion(), QDir(out.path()).filePath(QStringLiteral("Daily report 2026-03-01 - 2026-03-07.csv")));
        screen.ShowReport(ReportLayout::Payroll, TReportScreen::Output::Excel);
        screen.ShowReport(ReportLayout::TimeCard, TReportScreen::Output::Pdf);
        QFile csv(out.filePath(QStringLiteral("daily.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().startsWith("Emplyee Daily T&A Report"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("book.xlsx"))));
        QFile pdf(out.filePath(QStringLiteral("card.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // The messages show the folder with native separators, followed by a '/' and the file
        // name.
        const QString folder = QDir::toNativeSeparators(out.path());
        QCOMPARE(MessageBox::shown(), (QStringList{QStringLiteral("The report was saved to %1/daily.csv").arg(folder),
                                                   QStringLiteral("The report was saved to %1/book.xlsx").arg(folder),
                                                   QStringLiteral("The report was saved to %1/card.pdf").arg(folder)}));
        MessageBox::clearShown();
        // The name queue is now empty, so the dialog counts as cancelled and no message appears.
        screen.ShowReport(ReportLayout::Daily, TReportScreen::Output::Csv); // cancelled: nothing
        QCOMPARE(MessageBox::shown(), QStringList());
    }

    // What a run or an export that cannot go on says, and what it leaves.
    void refusedRuns()
    {
        ScreenBench bench;
        TfrmReport1 screen(&bench.host);
        screen.show();
        MessageBox::clearShown();
        screen.fromEdit()->setDate(QDate(2026, 3, 5));
        // To lies before From here, so the run is refused before any employee is read.
        screen.toEdit()->setDate(QDate(2026, 3, 2));
        screen.RunReport();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("\"To\" is earlier than \"From\". Choose a later \"To\" date.")});

        MessageBox::clearShown();
        screen.toEdit()->setDate(QDate(2026, 3, 9));
        // The shift screen filters as the name is typed; with no match, Run stops with a message
        // and the buttons stay disabled.
        screen.employeeList()->setEditText(QStringLiteral("Nobody"));
        QCOMPARE(screen.model()->rowCount(), 0);
        screen.RunReport();
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("No employee matched the chosen department and name.")});
        QVERIFY(!screen.reportButtons().first()->isEnabled());
    }

    // Cancel stops a run and keeps the last finished one; a cancelled export writes nothing.
    void cancelRunAndExport()
    {
        ScreenBench bench;
        // Fifty workers plus the bench's two users make the 52 rows checked below, giving the run
        // enough progress steps to be cancelled half-way.
        for (int e = 10; e < 60; ++e)
            execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (%1,'Worker %1',1)").arg(e));
        TfrmReport0 screen(&bench.host);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.fromEdit()->setDate(QDate(2026, 3, 4));
        screen.toEdit()->setDate(QDate(2026, 3, 4));
        screen.RunReport();
        QCOMPARE(screen.tables().MemUser.rowCount(), 52);

        // Half-way, the operator clicks a report button (which must do nothing) and Cancel.
        bool cancelAt50 = true;
        // The handler stays connected, so any later progress that reaches 50 percent while Cancel
        // is enabled clicks again, the export included.
        connect(screen.progressBar(), &QProgressBar::valueChanged, &screen, [&](int percent) {
            if (cancelAt50 && percent >= 50 && screen.cancelButton()->isEnabled()) {
                QTest::mouseClick(screen.reportButtons().first(), Qt::LeftButton);
                QTest::mouseClick(screen.cancelButton(), Qt::LeftButton);
            }
        });
        MessageBox::clearShown();
        // The second run covers the next week, so a finished run would have replaced the
        // 2026-03-01 data checked below.
        screen.fromEdit()->setDate(QDate(2026, 3, 11));
        screen.toEdit()->setDate(QDate(2026, 3, 11));
        screen.RunReport();
        QCOMPARE(MessageBox::shown(), QStringList());
        QCOMPARE(screen.tables().MemUser.rowCount(), 52);
        // Udate still holds the first run's week start, proving the cancelled run left the tables
        // alone.
        QCOMPARE(screen.tables().MemTemp.text(0, DayField::Udate), QStringLiteral("2026-03-01")); // the last finished run
        QVERIFY(screen.reportButtons().first()->isEnabled());
        QVERIFY(!screen.preview());
        QVERIFY(!screen.cancelButton()->isEnabled());

        QTemporaryDir out;
        FileDialogs::setNextNames({out.filePath(QStringLiteral("weekly.csv"))});
        // This export is also cancelled half-way by the progress handler, so no file is written
        // and no message appears.
        screen.ShowReport(ReportLayout::Weekly, TReportScreen::Output::Csv);
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("weekly.csv"))));
        QCOMPARE(MessageBox::shown(), QStringList());
        // Disarmed so that no later progress change clicks the buttons.
        cancelAt50 = false;
    }

    // An exported file is opened only with a program the desktop has for its type.
    void desktopHandler_data()
    {
        QTest::addColumn<QString>("tool"); // the xdg-mime stand-in, or empty for none
        QTest::addColumn<QString>("handler");
        // The script answers only when its third argument is application/pdf, so the lookup must
        // pass the file's MIME type in that position.
        QTest::newRow("a viewer for PDF") << "[ \"$3\" = application/pdf ] && echo viewer.desktop; exit 0" << "viewer.desktop";
        QTest::newRow("nothing set up") << "exit 0" << "";
        QTest::newRow("query fails") << "echo broken >&2; exit 4" << "";
        QTest::newRow("no desktop tools") << "" << "";
    }
    void desktopHandler()
    {
        QFETCH(QString, tool);
        QFETCH(QString, handler);
        QTemporaryDir bin;
        if (!tool.isEmpty()) {
            QFile script(bin.filePath(QStringLiteral("xdg-mime")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script is written into the temporary folder, which becomes the only folder on
            // PATH below.
            script.write("#!/bin/sh\n" + tool.toUtf8() + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // PATH points only at the temporary folder, so the "no desktop tools" row finds no program
        // at all.
        qputenv("PATH", QFile::encodeName(bin.path()));
        const QString found = FileDialogs::desktopHandlerFor(bin.filePath(QStringLiteral("report.pdf")));
        // PATH is restored before the comparison, because a failing QCOMPARE returns and would
        // otherwise leave it changed.
        qputenv("PATH", path);
        QCOMPARE(found, handler);
    }

    // A long report opens at once: only the pages in view are painted.
    void previewPaintsWhatItShows()
    {
        ScreenBench bench;
        // Thirty workers plus Ann and Bob make the 32 pages expected below.
        for (int e = 10; e < 40; ++e)
            execSql(QStringLiteral("insert into userinfo (usercode,name,deptid) values (%1,'Worker %1',1)").arg(e));
        TfrmReport0 screen(&bench.host);
        screen.show();
        screen.fromEdit()->setDate(QDate(2026, 3, 4));
        screen.toEdit()->setDate(QDate(2026, 3, 4));
        screen.RunReport();
        screen.ShowReport(ReportLayout::Weekly, TReportScreen::Output::Preview);
        TfrmReportPreview *preview = screen.preview();
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QCOMPARE(preview->pageCount(), 32); // a page per employee
        QTRY_VERIFY(preview->view()->paintedPages() > 0);
        // Painting at most three of the 32 pages shows that only visible pages are drawn.
        QVERIFY(preview->view()->paintedPages() <= 3);
        QVERIFY(preview->find(QStringLiteral("Worker 25")));
        // Counted from zero, Worker 25 comes after Ann, Bob and the fifteen workers 10 to 24.
        QCOMPARE(preview->view()->currentPage(), 17);

        QTemporaryDir out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("printed.pdf")));
        // Printing draws every page, not just the ones painted in view, and returns how many it
        // printed.
        QCOMPARE(preview->printOn(printer), 32);
        preview->close();
    }

    void shiftScreenProposesOneDay()
    {
        ScreenBench bench;
        TfrmReport1 screen(&bench.host);
        screen.show();
        // Unlike the hourly screen, the shift screen proposes today to tomorrow rather than a
        // whole week.
        QCOMPARE(screen.fromEdit()->date(), QDate::currentDate());
        QCOMPARE(screen.toEdit()->date(), QDate::currentDate().addDays(1));
        QCOMPARE(screen.reportButtons().size(), 2);
        // Unlike the hourly screen, the leading space is kept, so " Ann" matches nobody.
        screen.employeeList()->setEditText(QStringLiteral(" Ann")); // used as typed: no match
        QCOMPARE(screen.model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
