/*
 * Tests the home section's clock, the main window's footer that offers a new version, and a
 * restart through the Setting menu. Clock pictures for the digits and a "00" separator are written
 * as small solid PNGs in distinct hues, so each digit label can be compared with the file it
 * should show. An executable Update script in the home folder appends its arguments to update.log,
 * so tests can read how the program launched it. initTestCase registers the screens once; init
 * turns on scripted message boxes for each test.
 */
#include "dm.h"
#include "homesection.h"
#include "language.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "programstart.h"
#include "screens.h"
#include "settingdialog.h"
#include "settings.h"
#include "testhome.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Clock pictures that tell the digits apart by colour.
void writeClockPictures(const TestHome &home)
{
    // Eleven pictures: digits 0 to 9 and "00" for the separators, with hues 30 degrees apart so no
    // two are equal.
    for (int d = 0; d <= 10; ++d) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(d * 30, 200, 200));
        QByteArray png;
        QBuffer buffer(&png);
        image.save(&buffer, "PNG");
        home.writeFile(QStringLiteral("Images/Clock/%1.png").arg(d == 10 ? QStringLiteral("00") : QString::number(d)), png);
    }
}

QImage imageOf(const QLabel *label)
{
    // Both sides are converted to ARGB32 so QImage comparison looks at pixels, not at the stored
    // format.
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage clockPicture(const TestHome &home, const QString &name)
{
    return QImage(home.path() + QStringLiteral("Images/Clock/") + name + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
}

// An Update in the program folder that only notes how it was started.
void installUpdateStandIn(const TestHome &home)
{
    // One bracketed line per start: "[1]" for a start with argument 1, "[]" for a start with no
    // arguments.
    home.writeFile(QStringLiteral("Update"), "#!/bin/sh\necho \"[$*]\" >> \"$(dirname \"$0\")/update.log\"\n");
    // The owner execute bit lets the file be started as a program.
    QFile::setPermissions(home.path() + QStringLiteral("Update"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList updateStarts(const TestHome &home)
{
    // SkipEmptyParts drops the empty piece after the final newline, so the list holds one entry
    // per start.
    return QString::fromUtf8(home.readFile(QStringLiteral("update.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestHomeSection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        G_RegisterScreens();
    }
    void init()
    {
        MessageBox::setScripted(true);
    }

    void clockShowsTheDigits_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("digits");
        QTest::newRow("morning") << QTime(9, 5, 7) << "090507";
        QTest::newRow("last minute of the day") << QTime(23, 59, 0) << "235900";
    }
    void clockShowsTheDigits()
    {
        QFETCH(QTime, time);
        QFETCH(QString, digits);
        TestHome home;
        writeClockPictures(home);
        TfrmHome section(nullptr);
        section.setClock([time] { return time; });
        section.show();
        // Before OnEnterSection the separators are hidden and the timer is idle.
        QVERIFY(!section.separator(0)->isVisible() && !section.separator(1)->isVisible());
        QVERIFY(!section.timer()->isActive());

        section.OnEnterSection();
        QVERIFY(section.timer()->isActive());
        // The clock refreshes on 500 ms ticks.
        QCOMPARE(section.timer()->interval(), 500);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(imageOf(section.digit(i)), clockPicture(home, digits.mid(i, 1)));
        // The first digit is drawn larger than the last one.
        QCOMPARE(section.digit(0)->size(), QSize(52, 82));
        QCOMPARE(section.digit(5)->size(), QSize(25, 42));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(section.separator(i)->isVisible());
            QCOMPARE(imageOf(section.separator(i)), clockPicture(home, QStringLiteral("00")));
        }
        section.OnLeaveSection();
        QVERIFY(!section.timer()->isActive());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void missingPictureIsReportedOnce()
    {
        TestHome home;
        writeClockPictures(home);
        // Without 7.png, 7:07:07 cannot draw digits 1, 3 and 5.
        QVERIFY(QFile::remove(home.path() + QStringLiteral("Images/Clock/7.png")));
        TfrmHome section(nullptr);
        section.setClock([] { return QTime(7, 7, 7); });
        section.show();
        section.OnEnterSection();
        // Waits past one 500 ms tick, so the timer tries the missing picture again.
        QTest::qWait(700); // a tick of the timer
        section.OnLeaveSection();
        section.hide();
        section.show();
        section.OnEnterSection();
        // After a tick, a leave and a re-entry, the missing file is still reported in only one
        // box.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().endsWith(home.path() + QStringLiteral("Images/Clock/7.png")), qPrintable(MessageBox::shown().first()));
        // Digit 1 has no picture, while digit 0 still shows its own.
        QVERIFY(section.digit(1)->pixmap().isNull());
        QCOMPARE(imageOf(section.digit(0)), clockPicture(home, QStringLiteral("0")));
    }

    void newVersionFooter_data()
    {
        QTest::addColumn<QByteArray>("newVersion");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QStringList>("starts"); // of Update, after the click
        // Update starts once with argument 1 at program start; with a new version, a footer click
        // starts it again with no arguments.
        QTest::newRow("new version offered") << QByteArray("V1.2.0") << "Detected a new version V1.2.0" << QStringList{"[1]", "[]"};
        QTest::newRow("none: a click does nothing") << QByteArray() << "Copyright (C) Morla. All rights reserved." << QStringList{"[1]"};
    }
    void newVersionFooter()
    {
        QFETCH(QByteArray, newVersion);
        QFETCH(QString, footer);
        QFETCH(QStringList, starts);
        TestHome home;
        TDM dm;
        QVERIFY(home.createDatabase());
        writeClockPictures(home);
        installUpdateStandIn(home);
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDisPassword=1\nNewVersion=" + newVersion + "\n");
        auto main = ProgramStart::run([](TfrmLogin &) { return false; });
        QVERIFY(main);
        QCOMPARE(main->notice()->text(), footer);
        QCOMPARE(main->notice()->font().underline(), !newVersion.isEmpty());
        QCOMPARE(main->notice()->cursor().shape(), newVersion.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // Waits for the start-up launch first, so any launch from the click is counted apart from
        // it.
        QTRY_COMPARE(updateStarts(home), QStringList{"[1]"});
        QTest::mouseClick(main->notice(), Qt::LeftButton);
        if (newVersion.isEmpty())
            QTest::qWait(300); // time enough for a start that should not happen
        QTRY_COMPARE(updateStarts(home), starts);
    }

    // Through the menu: Setting, a language-only change, and the program restarts itself.
    void settingsSaveRestartsTheProgram()
    {
        TestHome home;
        TDM dm;
        QVERIFY(home.createDatabase());
        writeClockPictures(home);
        installUpdateStandIn(home);
        // Both language files exist, so Deutsch can be found in the dialog's language list.
        home.writeFile(QStringLiteral("Languages/English.lng"), TestHome::utf16(QStringLiteral("[SysLng]\r\n")));
        home.writeFile(QStringLiteral("Languages/Deutsch.lng"), TestHome::utf16(QStringLiteral("[SysLng]\r\n")));
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nDisPassword=1\nLanguage=English\n");
        auto main = ProgramStart::run([](TfrmLogin &) { return false; });
        QVERIFY(main);
        QTRY_COMPARE(updateStarts(home), QStringList{"[1]"});
        QCOMPARE(main->currentSection()->metaObject()->className(), "TfrmHome");
        QAction *setting = main->menu()->findChild<QAction *>(QStringLiteral("mniSetting"));
        for (const char *item : {"mniSetting", "mniBackup", "mniAbout"})
            QVERIFY2(main->menu()->findChild<QAction *>(QString::fromLatin1(item))->isEnabled(), item);

        // Queued before trigger because the dialog is opened modally; the lambda runs once its
        // event loop spins and the dialog is visible.
        QTimer::singleShot(0, main.get(), [&main] {
            auto *dialog = main->findChild<TfrmSetting *>();
            QVERIFY(dialog && dialog->isVisible());
            dialog->list(1)->setCurrentIndex(dialog->list(1)->findText(QStringLiteral("Deutsch")));
            dialog->saveButton()->click();
        });
        setting->trigger();
        QCOMPARE(MessageBox::shown(), QStringList{"The setting must be restart,Are you sure change"});
        QCOMPARE(G_ReadSettingText(SettingKey::Language), QStringLiteral("Deutsch"));
        // Saving writes Restart=1, hides the main window and starts Update with argument 2.
        QCOMPARE(G_ReadSettingInteger(SettingKey::Restart), 1);
        QVERIFY(!main->isVisible());
        QTRY_COMPARE(updateStarts(home), (QStringList{"[1]", "[2]"}));
    }
};

// The moc include is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestHomeSection)
#include "tst_home.moc"
