#pragma once

#include "rulescreen.h"

class QCheckBox;
class QSpinBox;
class QTimeEdit;
class WeekdayPicker;

// The shift rules of the monthly calculation (table Scheduled1).
class TfrmScheduled1 : public TRuleScreen
{
    Q_OBJECT

public:
    explicit TfrmScheduled1(SectionHost *host, QWidget *parent = nullptr);

    QTimeEdit *onDuty() const { return m_onDuty; }
    QTimeEdit *offDuty() const { return m_offDuty; }
    WeekdayPicker *weekdays() const { return m_weekdays; }
    QCheckBox *restBox() const { return m_rest; }
    QSpinBox *restMinutes() const { return m_restMinutes; }

    // "HH:mm" of a stored time of day; empty for the value 0 (midnight, no date).
    static QString dutyText(const QVariant &stored);

protected:
    QList<QueryGridModel::Column> gridColumns() const override;
    void loadEditors(const QSqlRecord &rule) override;
    QVariantMap editorValues() const override;
    void updateDependentEditors() override;
    void prepareScreen() override;
    void afterModifyStarted() override;

private:
    WeekdayPicker *m_weekdays;
    QTimeEdit *m_onDuty;
    QTimeEdit *m_offDuty;
    QCheckBox *m_rest;
    QSpinBox *m_restMinutes;
    QCheckBox *m_in;
    QSpinBox *m_inMinutes;
    QCheckBox *m_out;
    QSpinBox *m_outMinutes;
    QCheckBox *m_weekOvertime;
};
