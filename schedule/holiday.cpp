/*
 * Lists holidays in a grid and adds or deletes them from a side panel; holidays are never edited.
 * Each show translates the form, resets the start date to today and reloads, so the grid shows
 * what the database holds whenever the screen appears. Add checks the name, asks Holidays whether
 * the same holiday already exists, then stores it and reloads. Delete removes the current row by
 * its Holidayid after a confirmation, and reloads too. Every database failure ends in a notice
 * with its message.
 */
#include "holiday.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "formtranslator.h"
#include "holidays.h"
#include "language.h"
#include "logs.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "screentexts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

TfrmHoliday::TfrmHoliday(SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_name(new QLineEdit(this))
    , m_start(new QDateEdit(this))
    , m_days(new QSpinBox(this))
    , m_perYear(new QCheckBox(QStringLiteral("Per Year"), this))
    , m_grid(new QTableView(this))
    , m_model(new QueryGridModel(this))
{
    setObjectName(QStringLiteral("frmHoliday"));
    setWindowTitle(QStringLiteral("Holiday"));
    m_name->setObjectName(QStringLiteral("edtName"));
    // The edit limits names to 25 characters.
    m_name->setMaxLength(25);
    m_start->setObjectName(QStringLiteral("dtpStart"));
    m_start->setCalendarPopup(true);
    m_days->setObjectName(QStringLiteral("edtDays"));
    // Days run from 1 to 366, starting at 1.
    m_days->setRange(1, 366);
    m_days->setValue(1);
    m_perYear->setObjectName(QStringLiteral("chkPerYear"));
    // New holidays recur each year unless the box is cleared.
    m_perYear->setChecked(true);

    // Name and Days come straight from their fields; the other two columns are computed from each
    // row.
    m_model->setColumns({
        {QStringLiteral("Holiday Name"), QStringLiteral("Name"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Starting Date"), QString(),
         [](const QueryGridModel::Row &row) {
             // BDate is parsed from its database text; text that does not parse gives an empty
             // cell, not an error. The Per Year cell shows entry 0 of list 4 for a non-zero
             // PerYear and entry 1 for zero.
             const auto date = DateTimeValue::fromDbText(row(QStringLiteral("BDate")).toString());
             return QVariant(date ? G_DateToText(1, *date) : QString());
         },
         Qt::AlignCenter},
        {QStringLiteral("Days"), QStringLiteral("Days"), {}, Qt::AlignCenter},
        {QStringLiteral("Per Year"), QString(),
         [](const QueryGridModel::Row &row) { return QVariant(G_List(4).value(row(QStringLiteral("PerYear")).toInt() != 0 ? 0 : 1)); },
         Qt::AlignCenter},
    });
    m_grid->setObjectName(QStringLiteral("sdbgrdHoliday"));
    m_grid->setModel(m_model);
    // Single selection, so Delete always works on one row.
    SetupGrid(m_grid, QAbstractItemView::SingleSelection);

    auto *panel = new QGroupBox(QStringLiteral("Add Holiday"), this);
    panel->setObjectName(QStringLiteral("grpAddHoliday"));
    auto *form = new QFormLayout(panel);
    auto label = [panel](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), panel);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    form->addRow(label("lblName", "Name"), m_name);
    form->addRow(label("lblStart", "Starting Date"), m_start);
    form->addRow(label("lblDays", "Days"), m_days);
    form->addRow(m_perYear);
    auto *add = new QPushButton(QStringLiteral("Add"), panel);
    add->setObjectName(QStringLiteral("btnAdd"));
    auto *remove = new QPushButton(QStringLiteral("Delete"), panel);
    remove->setObjectName(QStringLiteral("btnDelete"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    form->addRow(buttons);
    connect(add, &QPushButton::clicked, this, &TfrmHoliday::Add);
    connect(remove, &QPushButton::clicked, this, &TfrmHoliday::Delete);

    auto *layout = new QHBoxLayout(this);
    // The grid takes two thirds of the width, and the panel one third, held at the top.
    layout->addWidget(m_grid, 2);
    layout->addWidget(panel, 1, Qt::AlignTop);
}

void TfrmHoliday::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // The display format is set again on every show, so a changed short date format appears the
    // next time; the start date also goes back to today.
    m_start->setDisplayFormat(G_ShortDateFormat);
    m_start->setDate(QDate::currentDate());
    // Reloads after translation, so the grid's titles are in place before rows arrive.
    Reload();
    TFrmGuideMode::showEvent(event);
}

void TfrmHoliday::Reload()
{
    // A failed load is only reported; nothing else is reset.
    const DbResult listed = m_model->load(Holidays(DM->con1()).select());
    if (!listed)
        MessageBox::notice(this, listed.message());
}

void TfrmHoliday::Add()
{
    const QString name = m_name->text();
    // A name of spaces alone counts as empty, but a valid name is checked and stored untrimmed.
    if (name.trimmed().isEmpty()) {
        MessageBox::notice(this, G_ScreenText(ScreenText::HolidayNameEmpty));
        m_name->setFocus();
        return;
    }
    Holidays holidays(DM->con1());
    bool taken = false;
    // A failed check and an existing holiday both stop here. The first shows the database's
    // message; the second shows the name and start date. isTaken gets the same name, date and
    // per-year flag that add would store.
    if (const DbResult checked = holidays.isTaken(name, m_start->date(), m_perYear->isChecked(), &taken); !checked || taken) {
        MessageBox::notice(this, !checked ? checked.message()
                                          : G_ScreenText(ScreenText::HolidayExists).arg(name, G_DateToText(1, DateTimeValue::fromDate(m_start->date()))));
        return;
    }
    // The grid reloads even when add fails, so it matches the database either way; the error is
    // reported afterwards.
    const DbResult added = holidays.add(name, m_start->date(), m_days->value(), m_perYear->isChecked());
    Reload();
    if (!added)
        MessageBox::notice(this, added.message());
}

void TfrmHoliday::Delete()
{
    // The row is -1 with no current cell; the upper bound also guards against a row past the end
    // of the model.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Nothing is removed unless the user confirms.
    if (!MessageBox::confirm(this, G_Msg(2)))
        return;
    // The record is found by the Holidayid field of the current row, not by its position.
    const DbResult removed = Holidays(DM->con1()).remove(m_model->field(row, QStringLiteral("Holidayid")).toLongLong());
    Reload();
    if (!removed)
        MessageBox::notice(this, removed.message());
}
