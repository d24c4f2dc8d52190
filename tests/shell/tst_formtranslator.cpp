/*
 * Checks that G_TranslateForm reads the section named after a form's object name and replaces the
 * window title, the button, label and group texts, and the grid column titles, while anything
 * without a key keeps its design text. Each test writes a UTF-16 English.lng into a fresh TestHome
 * and calls G_LoadSettings before translating. Other slots check the week start on date-edit
 * calendars, that the shipped English titles read as words, and the enable and clear helpers for
 * containers.
 */
#include "formtranslator.h"
#include "language.h"
#include "settings.h"
#include "testhome.h"
#include "translatableforms.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class TestFormTranslator : public QObject
{
    Q_OBJECT

private:
    // A small form whose children carry the object names the language file keys on, inside the
    // section named frmMain.
    struct Form
    {
        QWidget widget;
        QPushButton *button;
        QLabel *label;
        QGroupBox *group;
        QTableView *grid;
        // Three columns and no rows; only the header texts matter.
        QStandardItemModel model{0, 3};
        Form()
        {
            widget.setObjectName(QStringLiteral("frmMain"));
            widget.setWindowTitle(QStringLiteral("Vantrella Rudu"));
            button = new QPushButton(QStringLiteral("Save"), &widget);
            button->setObjectName(QStringLiteral("btnSave"));
            group = new QGroupBox(QStringLiteral("Device List"), &widget);
            group->setObjectName(QStringLiteral("grp1"));
            // Nested in the group, so translation has to reach grandchildren as well as direct
            // children.
            label = new QLabel(QStringLiteral("Name"), group); // nested controls are translated too
            label->setObjectName(QStringLiteral("lbl1"));
            grid = new QTableView(&widget);
            grid->setObjectName(QStringLiteral("sdbgrdDB_User"));
            // Three titles, so a shorter translated list leaves the last one as designed.
            model.setHorizontalHeaderLabels({QStringLiteral(" No "), QStringLiteral("Name"), QStringLiteral("Dept")});
            grid->setModel(&model);
        }
    };

private slots:
    void appliesLanguageFile()
    {
        TestHome home;
        // UTF-16 with CRLF lines; _Caption keys the window title, and the grid key holds
        // comma-separated column titles.
        home.writeFile(QStringLiteral("Languages/English.lng"),
                       TestHome::utf16(QStringLiteral("[frmMain]\r\n_Caption=Zeiterfassung\r\nbtnSave=Speichern\r\nlbl1=Vorname\r\n"
                                            "grp1=Geräte\r\nsdbgrdDB_User=Nr.,Vorname\r\n")));
        G_LoadSettings();
        Form form;
        G_TranslateForm(&form.widget);
        QCOMPARE(form.widget.windowTitle(), QStringLiteral("Zeiterfassung"));
        QCOMPARE(form.button->text(), QStringLiteral("Speichern"));
        QCOMPARE(form.label->text(), QStringLiteral("Vorname"));
        QCOMPARE(form.group->title(), QStringLiteral("Geräte"));
        // Fewer titles than columns: only the first columns change.
        QCOMPARE(form.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr."));
        QCOMPARE(form.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Vorname"));
        QCOMPARE(form.model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Dept"));
    }

    // A translated title longer than its column widens the column instead of being cut;
    // a column already wide enough, a hidden one and the stretched last one stay as they are.
    void columnsFitTheirTitles()
    {
        TestHome home;
        home.writeFile(QStringLiteral("Languages/English.lng"),
                       TestHome::utf16(QStringLiteral("[frmMain]\r\nsdbgrdDB_User=Nr.,Regular Pay Rate per Hour,Abteilung\r\n")));
        G_LoadSettings();
        Form form;
        // With stretching off, the widths set here are the ones measured: column 0 wide, column 1
        // narrow and column 2 hidden.
        form.grid->horizontalHeader()->setStretchLastSection(false);
        form.grid->setColumnWidth(0, 120);
        form.grid->setColumnWidth(1, 40);
        form.grid->setColumnWidth(2, 30);
        form.grid->setColumnHidden(2, true);
        G_TranslateForm(&form.widget);
        QHeaderView *header = form.grid->horizontalHeader();
        QCOMPARE(form.grid->columnWidth(0), 120);
        // Column 1 starts at 40 pixels and must grow to at least the width of the long title in
        // the header font.
        QVERIFY2(form.grid->columnWidth(1) >= header->fontMetrics().horizontalAdvance(QStringLiteral("Regular Pay Rate per Hour")),
                 qPrintable(QString::number(form.grid->columnWidth(1))));
        QVERIFY(form.grid->isColumnHidden(2));
    }

    void keepsDesignTextsWithoutKeys()
    {
        TestHome home;
        // Five titles for three columns, and no key for the caption or btnSave.
        home.writeFile(QStringLiteral("Languages/English.lng"), TestHome::utf16(QStringLiteral("[frmMain]\r\nsdbgrdDB_User=A,B,C,D,E\r\n")));
        G_LoadSettings();
        Form form;
        G_TranslateForm(&form.widget);
        QCOMPARE(form.widget.windowTitle(), QStringLiteral("Vantrella Rudu"));
        QCOMPARE(form.button->text(), QStringLiteral("Save"));
        QCOMPARE(form.model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("C")); // extra titles ignored
        // G_FormTexts lists key/text pairs with the window caption first, under _Caption.
        QCOMPARE(G_FormTexts(&form.widget).first(), (QPair<QString, QString>(QStringLiteral("_Caption"), QStringLiteral("Vantrella Rudu"))));
    }

    void dateEditsStartOnWeekStart_data()
    {
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<int>("firstDay");
        // WeekStart counts from Sunday at 0, so 1 is Monday and 6 is Saturday.
        QTest::newRow("Sunday") << 0 << int(Qt::Sunday);
        QTest::newRow("Monday") << 1 << int(Qt::Monday);
        QTest::newRow("Saturday") << 6 << int(Qt::Saturday);
    }
    void dateEditsStartOnWeekStart()
    {
        QFETCH(int, weekStart);
        QFETCH(int, firstDay);
        TestHome home;
        // G_WeekStart is global and is reset at the end, so later rows and tests start from Sunday
        // again.
        G_WeekStart = weekStart;
        QWidget form;
        form.setObjectName(QStringLiteral("frmRecords"));
        auto *edit = new QDateEdit(&form);
        // calendarWidget returns the popup calendar, which exists only with calendarPopup on.
        edit->setCalendarPopup(true);
        G_TranslateForm(&form);
        QCOMPARE(int(edit->calendarWidget()->firstDayOfWeek()), firstDay);
        G_WeekStart = 0;
    }

    // The shipped English titles of grids and windows read as words, not as field names
    // ("S_LanMode", "RegularPayRate"); the few the system itself spells so stay.
    void titlesAreReadable()
    {
        TestHome home;
        G_LoadLanguage();
        // A match is an underscore or a lowercase letter directly followed by an uppercase one, as
        // in "RegularPayRate".
        static const QRegularExpression fieldName(QStringLiteral("_|[a-z][A-Z]"));
        const QStringList systemTitles = {"UserCode", "ClassID", "OverTime Pay Rate", "TimeCard Rules"};
        for (const auto &form : G_TranslatableForms()) {
            QStringList titles{form->windowTitle()};
            for (const QTableView *grid : form->findChildren<QTableView *>()) {
                // The model is checked on each pass, so grids without a model add no titles.
                for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
                    titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            }
            for (const QString &title : std::as_const(titles)) {
                if (!systemTitles.contains(title))
                    QVERIFY2(!fieldName.match(title).hasMatch(), qPrintable(form->objectName() + QStringLiteral(": ") + title));
            }
        }
    }

    void enableAndClearControls()
    {
        QWidget panel;
        auto *edit = new QLineEdit(QStringLiteral("x"), &panel);
        auto *readOnly = new QLineEdit(QStringLiteral("kept"), &panel);
        readOnly->setReadOnly(true);
        auto *spin = new QSpinBox(&panel);
        spin->setValue(5);
        auto *combo = new QComboBox(&panel);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        combo->setCurrentIndex(1);
        auto *inner = new QWidget(&panel);
        auto *deepButton = new QPushButton(inner);
        auto *deepEdit = new QLineEdit(QStringLiteral("deep"), inner);

        // Disabling the container disables a button two levels down; enabling again is checked on
        // that same button.
        G_EnableControls(&panel, false);
        QVERIFY(!panel.isEnabled());
        QVERIFY(!deepButton->isEnabled());
        G_EnableControls(&panel, true);
        QVERIFY(deepButton->isEnabled());
        QVERIFY(edit->isEnabled());

        // The expectations below: writable line edits are emptied, combo boxes go back to the
        // first entry, spin boxes and read-only edits keep their values, and edits inside a nested
        // widget are left alone.
        G_ClearEdits(&panel);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(readOnly->text(), QStringLiteral("kept"));
        QCOMPARE(spin->value(), 5);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(deepEdit->text(), QStringLiteral("deep")); // only the container's own edits
    }
};

// The moc include is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFormTranslator)
#include "tst_formtranslator.moc"
