/*
 * The TimeCard rule screen builds its editors into the shared rule panel and lists four columns in
 * the grid. It maps each editor to a column of the rule record in both directions. loadEditors and
 * editorValues use the same column names, and editorValues also writes DefaultRules from the
 * base's checkbox. Three checkboxes each enable the editors that depend on them, but only while
 * the panel is being edited.
 */
#include "scheduled0.h"

#include "decimalspinbox.h"
#include "language.h"
#include "weekdaypicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A named spin box limited to 0..maximum. The maxima used below are 168 hours for overtime, 366
// days for the per-year counts, 100000 for rates and 1440 minutes for rounding.
DecimalSpinBox *number(QWidget *parent, const char *name, double maximum)
{
    auto *spin = new DecimalSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    return spin;
}

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TfrmScheduled0::TfrmScheduled0(SectionHost *host, QWidget *parent)
    : TRuleScreen(RuleKind::TimeCard, QStringLiteral("TimeCard Rules"), host, parent)
{
    setObjectName(QStringLiteral("frmScheduled0"));
    setWindowTitle(QStringLiteral("TimeCard Rules"));
    // The editors are children of the panel, so they sit inside what the base enables and
    // disables.
    QWidget *p = panel();
    m_overtime = new QCheckBox(QStringLiteral("Overtime, After"), p);
    m_overtime->setObjectName(QStringLiteral("chkOverTime"));
    m_overtimeHours = number(p, "edtOverTimeHours", 168);
    m_overtimeType = new QComboBox(p);
    m_overtimeType->setObjectName(QStringLiteral("cbbOverTimeType"));
    m_weekend = new QCheckBox(QStringLiteral("Weekend Hours As Overtime"), p);
    m_weekend->setObjectName(QStringLiteral("chkWeekendOverTime"));
    m_weekdays = new WeekdayPicker(p);
    m_weekdays->setObjectName(QStringLiteral("cbbWeekDay"));
    m_holiday = number(p, "edtHoliday", 366);
    m_vacation = number(p, "edtVacation", 366);
    m_sick = number(p, "edtSick", 366);
    m_regularRate = number(p, "edtRegularPayRate", 100000);
    m_overtimeRate = number(p, "edtOverTimePayRate", 100000);
    m_round = new QCheckBox(QStringLiteral("Round Clock"), p);
    m_round->setObjectName(QStringLiteral("chkRoundClock"));
    m_roundMinutes = number(p, "edtRoundClock", 1440);

    // Four columns: label, editor, unit label, and one more editor. The name and the weekday
    // picker span columns 1 to 3.
    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label(p, "lblName", "Pre Set Name"), row, 0);
    grid->addWidget(m_name, row++, 1, 1, 3);
    grid->addWidget(m_overtime, row, 0);
    grid->addWidget(m_overtimeHours, row, 1);
    grid->addWidget(label(p, "lblHrs", "Hrs"), row, 2);
    grid->addWidget(m_overtimeType, row++, 3);
    grid->addWidget(m_weekend, row, 0);
    grid->addWidget(m_weekdays, row++, 1, 1, 3);
    // Each entry adds one row. A null unit leaves the unit label out, as for the two pay rates.
    const struct
    {
        const char *name;
        const char *text;
        DecimalSpinBox *spin;
        const char *unitName;
        const char *unit;
    } numbers[] = {{"lblHoliday", "Holiday", m_holiday, "lblDays1", "Days Per Year"},
                   {"lblVacation", "Vacation", m_vacation, "lblDays2", "Days Per Year"},
                   {"lblSick", "Sick", m_sick, "lblDays3", "Days Per Year"},
                   {"lblRegularPayRate", "Regular Pay Rate", m_regularRate, nullptr, nullptr},
                   {"lblOverTimePayRate", "OverTime Pay Rate", m_overtimeRate, nullptr, nullptr}};
    for (const auto &n : numbers) {
        grid->addWidget(label(p, n.name, n.text), row, 0);
        grid->addWidget(n.spin, row, 1);
        if (n.unit)
            grid->addWidget(label(p, n.unitName, n.unit), row, 2, 1, 2);
        ++row;
    }
    grid->addWidget(m_round, row, 0);
    grid->addWidget(m_roundMinutes, row, 1);
    grid->addWidget(label(p, "lblMinutes", "Minutes"), row++, 2);
    // Called after every editor exists, so the panel layout holds them all.
    finishLayout(grid);

    // clicked fires only on user clicks, so setChecked in loadEditors does not re-run this; Add
    // and Modify call it instead.
    for (QCheckBox *box : {m_overtime, m_weekend, m_round})
        connect(box, &QCheckBox::clicked, this, &TfrmScheduled0::updateDependentEditors);
}

QList<QueryGridModel::Column> TfrmScheduled0::gridColumns() const
{
    // Each column gives its title first, then the record field; the ID field is shown under the
    // title "ClassID".
    return {{QStringLiteral("ClassID"), QStringLiteral("ID"), {}, Qt::AlignCenter},
            {QStringLiteral("Name"), QStringLiteral("ClassName"), {}, Qt::AlignLeft | Qt::AlignVCenter},
            {QStringLiteral("Regular Pay Rate"), QStringLiteral("RegularPayRate"), {}, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("OverTime Pay Rate"), QStringLiteral("OverTimePayRate"), {}, Qt::AlignRight | Qt::AlignVCenter}};
}

void TfrmScheduled0::prepareScreen()
{
    // The first overtime type is preselected, so editorValues sees a valid index on a new rule.
    m_weekdays->setDayNames(G_List(9));
    m_overtimeType->clear();
    m_overtimeType->addItems(G_List(1));
    if (m_overtimeType->count() > 0)
        m_overtimeType->setCurrentIndex(0);
}

void TfrmScheduled0::loadEditors(const QSqlRecord &rule)
{
    auto value = [&rule](const char *name) { return rule.value(QString::fromLatin1(name)); };
    m_name->setText(value("ClassName").toString());
    // WeekDay is stored as the picker's integer mask.
    m_weekdays->setMask(value("WeekDay").toInt());
    m_overtime->setChecked(value("OverTimeBl").toInt() == 1);
    // The column name must match the key in editorValues exactly, spelling included.
    m_overtimeHours->setStoredValue(value("OverTimeHourse").toDouble());
    // An out-of-range stored index leaves the combo with no selection (-1), which editorValues
    // then writes back as 0.
    m_overtimeType->setCurrentIndex(value("OverTimeType").toInt());
    m_weekend->setChecked(value("WeekendOverTime").toInt() == 1);
    m_holiday->setStoredValue(value("Holiday").toDouble());
    m_vacation->setStoredValue(value("Vacation").toDouble());
    m_sick->setStoredValue(value("Sick").toDouble());
    m_regularRate->setStoredValue(value("RegularPayRate").toDouble());
    m_overtimeRate->setStoredValue(value("OverTimePayRate").toDouble());
    m_round->setChecked(value("RoundClockBL").toInt() == 1);
    m_roundMinutes->setStoredValue(value("RoundClock").toDouble());
}

QVariantMap TfrmScheduled0::editorValues() const
{
    return {{QStringLiteral("ClassName"), m_name->text()},
            {QStringLiteral("WeekDay"), m_weekdays->mask()},
            {QStringLiteral("OverTimeBl"), m_overtime->isChecked() ? 1 : 0},
            {QStringLiteral("OverTimeHourse"), m_overtimeHours->value()},
            {QStringLiteral("OverTimeType"), qMax(0, m_overtimeType->currentIndex())},
            {QStringLiteral("WeekendOverTime"), m_weekend->isChecked() ? 1 : 0},
            {QStringLiteral("Holiday"), m_holiday->value()},
            {QStringLiteral("Vacation"), m_vacation->value()},
            {QStringLiteral("Sick"), m_sick->value()},
            {QStringLiteral("RegularPayRate"), m_regularRate->value()},
            {QStringLiteral("OverTimePayRate"), m_overtimeRate->value()},
            {QStringLiteral("RoundClockBL"), m_round->isChecked() ? 1 : 0},
            {QStringLiteral("RoundClock"), m_roundMinutes->value()},
            {QStringLiteral("DefaultRules"), m_default->isChecked() ? 1 : 0}};
}

void TfrmScheduled0::updateDependentEditors()
{
    // Outside editing, the dependent editors keep the state setPanelEnabled gave them, whatever
    // their checkboxes show.
    if (!isEditing())
        return;
    m_overtimeHours->setEnabled(m_overtime->isChecked());
    m_overtimeType->setEnabled(m_overtime->isChecked());
    m_weekdays->setEnabled(m_weekend->isChecked());
    m_roundMinutes->setEnabled(m_round->isChecked());
}
