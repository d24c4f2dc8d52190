/*
 * Builds the screen for shift rules and moves each rule between a database record and its editors.
 * The constructor creates the editors on the base screen's panel and lays them out. It also wires
 * each restriction check box to updateDependentEditors. loadEditors converts stored values into
 * editor state, and editorValues converts the editors back into a map with the same keys plus
 * DefaultRules. The grid shows the on- and off-duty times through dutyText, which hides a zero
 * time.
 */
#include "scheduled1.h"

#include "datetimevalue.h"
#include "language.h"
#include "weekdaypicker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// The range 0 to 1440 covers one day in minutes (24 × 60).
QSpinBox *minutes(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, 1440);
    return spin;
}

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Text that cannot be parsed falls back to midnight, so a time editor is always given a valid
// time.
QTime storedTime(const QVariant &value)
{
    const auto parsed = DateTimeValue::fromDbText(value.toString());
    return parsed ? parsed->time() : QTime(0, 0);
}

} // namespace

// All editors must exist before the grid is built, because the grid takes m_name and the editors
// by pointer.
TfrmScheduled1::TfrmScheduled1(SectionHost *host, QWidget *parent)
    : TRuleScreen(RuleKind::Shift, QStringLiteral("Shift Rules"), host, parent)
{
    setObjectName(QStringLiteral("frmScheduled1"));
    setWindowTitle(QStringLiteral("Shift Rules"));
    QWidget *p = panel();
    m_weekdays = new WeekdayPicker(p);
    m_weekdays->setObjectName(QStringLiteral("cbbWeekDay"));
    m_onDuty = new QTimeEdit(p);
    m_onDuty->setObjectName(QStringLiteral("tedOnDuty"));
    m_onDuty->setDisplayFormat(QStringLiteral("HH:mm"));
    m_offDuty = new QTimeEdit(p);
    m_offDuty->setObjectName(QStringLiteral("tedOffDuty"));
    m_offDuty->setDisplayFormat(QStringLiteral("HH:mm"));
    m_rest = new QCheckBox(QStringLiteral("Rest Time Restriction"), p);
    m_rest->setObjectName(QStringLiteral("chkRTR"));
    m_restMinutes = minutes(p, "edtRTR");
    m_in = new QCheckBox(QStringLiteral("Time interval between overtime and Clock-in"), p);
    m_in->setObjectName(QStringLiteral("chkInOvertime"));
    m_inMinutes = minutes(p, "edtInOvertime");
    m_out = new QCheckBox(QStringLiteral("Time interval between overtime and Clock-out "), p);
    m_out->setObjectName(QStringLiteral("chkOutOverTime"));
    m_outMinutes = minutes(p, "edtOutOverTime");
    m_weekOvertime = new QCheckBox(QStringLiteral("Calculate weekend working as overtime"), p);
    m_weekOvertime->setObjectName(QStringLiteral("chkWeekOverTime"));

    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label(p, "lblName", "Pre Set Name"), row, 0);
    grid->addWidget(m_name, row++, 1, 1, 2);
    grid->addWidget(label(p, "lblWeekDay", "Weekend Day"), row, 0);
    grid->addWidget(m_weekdays, row++, 1, 1, 2);
    grid->addWidget(label(p, "lblOnDuty", "On Duty"), row, 0);
    grid->addWidget(m_onDuty, row++, 1);
    grid->addWidget(label(p, "lblOffDuty", "Off Duty"), row, 0);
    grid->addWidget(m_offDuty, row++, 1);
    // Each restriction is a check box, its minutes field and a "Minutes" label on one row. The
    // loop connects the box's click, so the field's enabled state follows the check while editing.
    const struct
    {
        QCheckBox *box;
        QSpinBox *spin;
        const char *unitName;
    } rows[] = {{m_rest, m_restMinutes, "lblMinutes1"}, {m_in, m_inMinutes, "lblMinutes2"}, {m_out, m_outMinutes, "lblMinutes3"}};
    for (const auto &r : rows) {
        grid->addWidget(r.box, row, 0);
        grid->addWidget(r.spin, row, 1);
        grid->addWidget(label(p, r.unitName, "Minutes"), row++, 2);
        connect(r.box, &QCheckBox::clicked, this, &TfrmScheduled1::updateDependentEditors);
    }
    grid->addWidget(m_weekOvertime, row++, 0, 1, 3);
    finishLayout(grid);
}

// Both an unparsable value and a zero value give an empty cell, so a time that was never set does
// not show as "00:00".
QString TfrmScheduled1::dutyText(const QVariant &stored)
{
    const auto value = DateTimeValue::fromDbText(stored.toString());
    if (!value || value->isZero())
        return QString();
    return value->time().toString(QStringLiteral("HH:mm"));
}

QList<QueryGridModel::Column> TfrmScheduled1::gridColumns() const
{
    // Builds a getter for a computed column. The column has no field name of its own, and the
    // getter reads the named field from the row and formats it through dutyText.
    auto duty = [](const char *field) {
        return [field](const QueryGridModel::Row &row) { return QVariant(dutyText(row(QString::fromLatin1(field)))); };
    };
    return {{QStringLiteral("ID"), QStringLiteral("ID"), {}, Qt::AlignCenter},
            {QStringLiteral("Name"), QStringLiteral("ClassName"), {}, Qt::AlignLeft | Qt::AlignVCenter},
            {QStringLiteral("On Duty"), QString(), duty("OnDuty"), Qt::AlignCenter},
            {QStringLiteral("Off Duty"), QString(), duty("OffDuty"), Qt::AlignCenter}};
}

void TfrmScheduled1::prepareScreen()
{
    m_weekdays->setDayNames(G_List(9));
}

void TfrmScheduled1::loadEditors(const QSqlRecord &rule)
{
    auto value = [&rule](const char *name) { return rule.value(QString::fromLatin1(name)); };
    m_name->setText(value("ClassName").toString());
    // WeekDay is stored as the picker's bit mask: bit i is day i.
    m_weekdays->setMask(value("WeekDay").toInt());
    m_onDuty->setTime(storedTime(value("OnDuty")));
    m_offDuty->setTime(storedTime(value("OffDuty")));
    // Flags are stored as integers, and only exactly 1 reads as checked.
    m_rest->setChecked(value("BLRTR").toInt() == 1);
    m_restMinutes->setValue(value("RTR").toInt());
    m_in->setChecked(value("BlInOvertime").toInt() == 1);
    m_inMinutes->setValue(value("InOvertime").toInt());
    m_out->setChecked(value("BlOutOverTime").toInt() == 1);
    // OutOverTime is read as a double and rounded to whole minutes, so 29.5 becomes 30 before it
    // reaches the integer spin box.
    m_outMinutes->setValue(qRound(value("OutOverTime").toDouble()));
    m_weekOvertime->setChecked(value("BlWeekOverTime").toInt() == 1);
}

// The times are saved as a time of day only, built from the editor's QTime. The keys match those
// read in loadEditors, and DefaultRules comes from the base screen's check box.
QVariantMap TfrmScheduled1::editorValues() const
{
    return {{QStringLiteral("ClassName"), m_name->text()},
            {QStringLiteral("WeekDay"), m_weekdays->mask()},
            {QStringLiteral("OnDuty"), DateTimeValue::fromTime(m_onDuty->time()).toDbText()},
            {QStringLiteral("OffDuty"), DateTimeValue::fromTime(m_offDuty->time()).toDbText()},
            {QStringLiteral("BLRTR"), m_rest->isChecked() ? 1 : 0},
            {QStringLiteral("RTR"), m_restMinutes->value()},
            {QStringLiteral("BlInOvertime"), m_in->isChecked() ? 1 : 0},
            {QStringLiteral("InOvertime"), m_inMinutes->value()},
            {QStringLiteral("BlOutOverTime"), m_out->isChecked() ? 1 : 0},
            {QStringLiteral("OutOverTime"), m_outMinutes->value()},
            {QStringLiteral("BlWeekOverTime"), m_weekOvertime->isChecked() ? 1 : 0},
            {QStringLiteral("DefaultRules"), m_default->isChecked() ? 1 : 0}};
}

void TfrmScheduled1::updateDependentEditors()
{
    // Outside editing, the method leaves every enabled state as it is.
    if (!isEditing())
        return;
    m_restMinutes->setEnabled(m_rest->isChecked());
    m_inMinutes->setEnabled(m_in->isChecked());
    m_outMinutes->setEnabled(m_out->isChecked());
    // While editing, the picker stays enabled whatever the check boxes say.
    m_weekdays->setEnabled(true);
}

void TfrmScheduled1::afterModifyStarted()
{
    m_name->setEnabled(false); // a shift rule keeps its name
}
