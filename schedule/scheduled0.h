#pragma once

#include "rulescreen.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class WeekdayPicker;

// The time-card rules of the hourly calculation (table Scheduled0).
class TfrmScheduled0 : public TRuleScreen
{
    Q_OBJECT

public:
    explicit TfrmScheduled0(SectionHost *host, QWidget *parent = nullptr);

    QCheckBox *overtimeBox() const { return m_overtime; }
    QDoubleSpinBox *overtimeHours() const { return m_overtimeHours; }
    QCheckBox *weekendBox() const { return m_weekend; }
    WeekdayPicker *weekdays() const { return m_weekdays; }
    QCheckBox *roundBox() const { return m_round; }
    QDoubleSpinBox *roundMinutes() const { return m_roundMinutes; }

protected:
    QList<QueryGridModel::Column> gridColumns() const override;
    void loadEditors(const QSqlRecord &rule) override;
    QVariantMap editorValues() const override;
    void updateDependentEditors() override;
    void prepareScreen() override;

private:
    QCheckBox *m_overtime;
    QDoubleSpinBox *m_overtimeHours;
    QComboBox *m_overtimeType;
    QCheckBox *m_weekend;
    WeekdayPicker *m_weekdays;
    QDoubleSpinBox *m_holiday;
    QDoubleSpinBox *m_vacation;
    QDoubleSpinBox *m_sick;
    QDoubleSpinBox *m_regularRate;
    QDoubleSpinBox *m_overtimeRate;
    QCheckBox *m_round;
    QDoubleSpinBox *m_roundMinutes;
};
