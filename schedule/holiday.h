#pragma once

#include "guidemode.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTableView;
class QueryGridModel;

// The holidays: a list, and a panel to add one; holidays are added and deleted, not edited.
class TfrmHoliday : public TFrmGuideMode
{
    Q_OBJECT

public:
    explicit TfrmHoliday(SectionHost *host, QWidget *parent = nullptr);

    void Add();
    void Delete();
    void Reload();

    QLineEdit *nameEdit() const { return m_name; }
    QDateEdit *startEdit() const { return m_start; }
    QSpinBox *daysEdit() const { return m_days; }
    QCheckBox *perYearBox() const { return m_perYear; }
    QTableView *grid() const { return m_grid; }
    QueryGridModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_name;
    QDateEdit *m_start;
    QSpinBox *m_days;
    QCheckBox *m_perYear;
    QTableView *m_grid;
    QueryGridModel *m_model;
};
