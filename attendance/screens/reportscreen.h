#pragma once

#include "attendancerun.h"
#include "guidemode.h"
#include "reportlayouts.h"
#include "reporttables.h"
#include "reportwriters.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class QueryGridModel;
class InputGate;
class TfrmReportPreview;

/**
 * What both report screens share: the department and employee filters, the period, the
 * employee grid, "Run Report" into the working tables, and the report buttons with their
 * Excel, CSV and PDF buttons. A run, a preview or an export shows its progress and can be
 * cancelled. A subclass gives the calculation kind, its layouts and its dates.
 */
class TReportScreen : public TFrmGuideMode
{
    Q_OBJECT

public:
    enum class Output { Preview, Csv, Excel, Pdf };

    ~TReportScreen() override;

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
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    // The preview the last preview button opened, while it is open.
    TfrmReportPreview *preview() const;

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
    // Long work: the screen shows progress and takes nothing but Cancel meanwhile.
    void beginWork();
    void endWork();
    // Shows the percentage; false once Cancel was pressed.
    bool step(int percent);
    QString suggestedName(ReportLayout layout, ReportFormat format) const;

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
    QPushButton *m_cancel;
    QList<QPushButton *> m_reportButtons;
    QList<QPair<ReportLayout, QPushButton *>> m_layoutButtons;
    QList<QToolButton *> m_exportButtons;
    ReportTables m_tables;
    QDate m_runFrom;
    QDate m_runTo;
    RuleBook m_rules;
    bool m_loading = false;
    std::unique_ptr<InputGate> m_gate;
    bool m_cancelled = false;
    QElapsedTimer m_sinceEvents;
    QPointer<TfrmReportPreview> m_preview;
};
