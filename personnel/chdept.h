#pragma once

#include <QDialog>

class DeptTree;

// Chooses a department (the company root means none) for "Change Dept.".
class TfrmChDept : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmChDept(QWidget *parent = nullptr);

    // The number of the node chosen with OK, or -1 (Cancel or closed).
    qint64 ChooseDept();
    DeptTree *tree() const { return m_tree; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    DeptTree *m_tree;
};
