#pragma once

#include "guidemode.h"

#include <QTimer>

class DecimalSpinBox;
class DeptTree;
class EnrollPanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidgetItem;
class QueryGridModel;
class TfrmChDept;
class TfrmPrivilege;

/**
 * The Employee section: the department tree, the employee list with its search, and the
 * panel that adds and modifies employees.
 */
class TfrmEmployee : public TFrmGuideMode
{
    Q_OBJECT

public:
    enum class Mode { Viewing, Adding, Modifying };

    explicit TfrmEmployee(SectionHost *host, QWidget *parent = nullptr);
    ~TfrmEmployee() override;

    void OnLeaveSection() override;

    // Employees.
    void SearchEmployees();
    void ShowEmployee();
    void LocateEmployee(qint64 userCode);
    void AddEmployee();
    void ModifyEmployee();
    void SaveEmployee();
    void CancelEdit();
    void DeleteEmployees();
    void RowClicked(int row, bool shiftHeld = false);
    void SelectAll();
    void ChangeDept();
    Mode mode() const { return m_mode; }

    // Spreadsheets and terminals (employee_sheets.cpp).
    void ExportEmployees();
    void ImportEmployees();
    void SetPrivilege();
    TfrmPrivilege *privilegeDialog();

    // Departments.
    void LoadDeptTree(bool rebuildTree);
    void LoadShiftList();
    void AddDepartment();
    void DepartmentEdited(QTreeWidgetItem *item, const QString &text);
    void DeleteDepartment();

    DeptTree *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }
    QueryGridModel *model() const { return m_model; }
    QLineEdit *searchEdit() const { return m_search; }
    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *cardEdit() const { return m_card; }
    QComboBox *deptCombo() const { return m_dept; }
    QComboBox *shiftCombo() const { return m_shift; }
    QComboBox *genderCombo() const { return m_gender; }
    QComboBox *openDoorCombo() const { return m_openDoor; }
    DecimalSpinBox *payEdit() const { return m_pay; }
    QLineEdit *fingerEdit() const { return m_fingers; }
    EnrollPanel *fingerPanel() const { return m_fingerPanel; }
    // Opens the fingerprint panel in place of the edit panel ("FP" field, adding or modifying).
    void OpenFingerPanel();
    TfrmChDept *chDeptDialog();
    // The rebuild that follows a department edit, run at once (tests).
    void flushTreeRebuild();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void setMode(Mode mode);
    // Says what is wrong with the typed fields and focuses the first wrong one.
    bool checkFields();
    // Empties the panel's fields (no employee to show).
    void clearPanel();
    int currentRow() const;
    QList<int> selectedRows() const;

    DeptTree *m_tree;
    QLineEdit *m_search;
    QTableView *m_grid;
    QueryGridModel *m_model;
    QGroupBox *m_editPanel;
    EnrollPanel *m_fingerPanel;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_card;
    QComboBox *m_dept;
    QComboBox *m_gender;
    QComboBox *m_openDoor;
    QComboBox *m_shift;
    QLineEdit *m_fingers;
    DecimalSpinBox *m_pay;
    QLabel *m_payLabel;
    QLabel *m_numberLabel;
    QLabel *m_nameLabel;
    QLabel *m_cardLabel;
    QProgressBar *m_progress;
    TfrmChDept *m_chDept = nullptr;
    TfrmPrivilege *m_privilege = nullptr;
    QTimer m_treeTimer; // tmr3: the tree is never rebuilt inside its own edit
    static constexpr int NumberLength = 6;   // what can be typed
    static constexpr int PasswordLength = 6;
    Mode m_mode = Mode::Viewing;
    qint64 m_editedId = -1;
    bool m_prepared = false;
};
