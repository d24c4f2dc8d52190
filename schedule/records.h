#pragma once

#include "guidemode.h"
#include "punchesandleave.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QProgressBar;
class QTableView;
class QTimeEdit;
class QueryGridModel;

/**
 * The Records section: the punch list or the leave list from a chosen day on, filtered by
 * department or name; manual punches and leave for one employee, a department or
 * everybody; deleting chosen rows; clearing old data.
 */
class TfrmRecords : public TFrmGuideMode
{
    Q_OBJECT

public:
    explicit TfrmRecords(SectionHost *host, QWidget *parent = nullptr);

    void ReloadList();
    void AddPunches();
    void AddLeave();
    void DeleteSelected();
    void ClearExpired();
    bool showsLeave() const;

    // The controls, by role, for tests and for the other screens' look.
    QComboBox *typeList() const { return m_type; }
    QComboBox *filterDept() const { return m_filterDept; }
    QComboBox *filterEmployee() const { return m_filterEmployee; }
    QDateEdit *filterDate() const { return m_filterDate; }
    QComboBox *punchDept() const { return m_punchDept; }
    QComboBox *punchEmployee() const { return m_punchEmployee; }
    QDateEdit *punchDate() const { return m_punchDate; }
    QTimeEdit *punchTime() const { return m_punchTime; }
    QComboBox *status() const { return m_status; }
    QLineEdit *punchReason() const { return m_punchReason; }
    QComboBox *leaveEmployee() const { return m_leaveEmployee; }
    QDateEdit *leaveStartDate() const { return m_leaveStartDate; }
    QDateEdit *leaveEndDate() const { return m_leaveEndDate; }
    QDoubleSpinBox *leaveHours() const { return m_leaveHours; }
    QDateEdit *rangeDate() const { return m_rangeDate; }
    QCheckBox *attendanceBox() const { return m_attendance; }
    QCheckBox *exceptionBox() const { return m_exception; }
    QTableView *grid() const { return m_grid; }
    QueryGridModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void fillEmployees(QComboBox *employees, const QComboBox *department);
    RecordFilter filter() const;
    static DateTimeValue dateTime(const QDateEdit *date, const QTimeEdit *time);
    // The employees an "Add" is for, or nothing after telling the operator why.
    std::optional<QList<qint64>> targets(const QComboBox *employees, const QComboBox *department);
    void setColumnsForList();

    QComboBox *m_type;
    QComboBox *m_filterDept;
    QComboBox *m_filterEmployee;
    QDateEdit *m_filterDate;
    QWidget *m_punchPanel;
    QComboBox *m_punchDept;
    QComboBox *m_punchEmployee;
    QDateEdit *m_punchDate;
    QTimeEdit *m_punchTime;
    QComboBox *m_status;
    QLineEdit *m_punchReason;
    QWidget *m_leavePanel;
    QComboBox *m_leaveDept;
    QComboBox *m_leaveEmployee;
    QDateEdit *m_leaveStartDate;
    QTimeEdit *m_leaveStartTime;
    QDateEdit *m_leaveEndDate;
    QTimeEdit *m_leaveEndTime;
    QComboBox *m_leaveType;
    QDoubleSpinBox *m_leaveHours;
    QLineEdit *m_leaveReason;
    QDateEdit *m_rangeDate;
    QCheckBox *m_attendance;
    QCheckBox *m_exception;
    QProgressBar *m_progress;
    QTableView *m_grid;
    QueryGridModel *m_model;
    bool m_filling = false;
    bool m_gridTitled = false; // the current list's titles are read from the language file
};
