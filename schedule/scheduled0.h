/*
 * Declares the rule screen for table Scheduled0, a TRuleScreen subclass that fills in the base
 * screen's hooks. The hooks supply the grid columns, load the editors from a rule record, collect
 * the editors' values into a map, enable editors that depend on a check box, and prepare the
 * screen. The editors are overtime, weekend days, holiday, vacation, sick, the two rates and
 * rounding.
 */
#pragma once

#include "rulescreen.h"

class QCheckBox;
class QComboBox;
class DecimalSpinBox;
class WeekdayPicker;

// The time-card rules of the hourly calculation (table Scheduled0).
class TfrmScheduled0 : public TRuleScreen
{
    Q_OBJECT

public:
    explicit TfrmScheduled0(SectionHost *host, QWidget *parent = nullptr);

    // Only these seven editors are reachable from outside the screen; the others stay private.
    QCheckBox *overtimeBox() const { return m_overtime; }
    DecimalSpinBox *overtimeHours() const { return m_overtimeHours; }
    QCheckBox *weekendBox() const { return m_weekend; }
    WeekdayPicker *weekdays() const { return m_weekdays; }
    QCheckBox *roundBox() const { return m_round; }
    DecimalSpinBox *roundMinutes() const { return m_roundMinutes; }
    DecimalSpinBox *regularRate() const { return m_regularRate; }

protected:
    QList<QueryGridModel::Column> gridColumns() const override;
    void loadEditors(const QSqlRecord &rule) override;
    QVariantMap editorValues() const override;
    void updateDependentEditors() override;
    void prepareScreen() override;

private:
    QCheckBox *m_overtime;
    DecimalSpinBox *m_overtimeHours;
    QComboBox *m_overtimeType;
    QCheckBox *m_weekend;
    WeekdayPicker *m_weekdays;
    DecimalSpinBox *m_holiday;
    DecimalSpinBox *m_vacation;
    DecimalSpinBox *m_sick;
    DecimalSpinBox *m_regularRate;
    DecimalSpinBox *m_overtimeRate;
    QCheckBox *m_round;
    DecimalSpinBox *m_roundMinutes;
};
