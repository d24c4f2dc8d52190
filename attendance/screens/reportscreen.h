#pragma once

#include "attendancerun.h"
#include "guidemode.h"
#include "reportlayouts.h"
#include "reporttables.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class QueryGridModel;

/**
 * What both report screens share: the department and employee filters, the period, the
 * employee grid, "Run Report" into the working tables, and the report buttons with their
 * Excel and CSV buttons. A subclass gives the calculation kind, its layouts and its dates.
 */
class TReportScreen : public TFrmGuideMode
{
    Q_OBJECT

public:
    enum class Output { Preview, Csv, Excel };

    void RunReport();
    // Shows or writes one layout of the last run.
    void ShowReport(ReportLayout layout, Output output);
    void LoadEmployees(bool refill);

    QComboBox *deptList() const { return m_dept; }
    QComboBox *employeeList() const { return m_employee; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QLabel *hint() const { return m_hint; }
    QTableView *grid() const { return m_grid; }
    QueryGridModel *model() const { return m_model; }
    const ReportTables &tables() const { return m_tables; }
    QList<QPushButton *> reportButtons() const { return m_reportButtons; }

protected:
    TReportScreen(int salaryType, const QList<QPair<ReportLayout, const char *>> &layouts, SectionHost *host, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    // The dates the screen proposes when it is shown.
    virtual void proposeDates() = 0;
    virtual QString employeeFilterText() const = 0;

private:
    void buildLayout(const QList<QPair<ReportLayout, const char *>> &layouts);
    void setReportButtonsEnabled(bool enabled);
    QList<ReportEmployee> gridEmployees() const;

protected:
    QDateEdit *m_from;
    QDateEdit *m_to;

private:
    int m_salaryType;
    QComboBox *m_dept;
    QComboBox *m_employee;
    QPushButton *m_run;
    QLabel *m_hint;
    QTableView *m_grid;
    QueryGridModel *m_model;
    QProgressBar *m_progress;
    QList<QPushButton *> m_reportButtons;
    QList<QToolButton *> m_exportButtons;
    ReportTables m_tables;
    QDate m_runFrom;
    QDate m_runTo;
    RuleBook m_rules;
    bool m_loading = false;
};
