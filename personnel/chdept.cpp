/*
 * Builds a modal department chooser: a tree filled anew each time the dialog is shown, OK and
 * Cancel buttons, and a double-click that also accepts. ChooseDept runs the dialog and turns the
 * current tree item into a department number.
 */
#include "chdept.h"

#include "depttree.h"
#include "formtranslator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChDept::TfrmChDept(QWidget *parent)
    : QDialog(parent)
    , m_tree(new DeptTree(this))
{
    setObjectName(QStringLiteral("frmChDept"));
    setWindowTitle(QStringLiteral("Dept"));
    resize(300, 360);
    m_tree->setObjectName(QStringLiteral("tvDeptList"));
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btn1"));
    ok->setDefault(true); // Enter chooses, Escape cancels
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmChDept::showEvent(QShowEvent *event)
{
    // Translation and the tree rebuild run each time the dialog is shown, not once in the
    // constructor.
    G_TranslateForm(this);
    m_tree->rebuild();
    if (parentWidget()) // centred on the main window
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

qint64 TfrmChDept::ChooseDept()
{
    if (exec() != QDialog::Accepted)
        return -1;
    // After OK or a double-click, the current item decides the result; what numberOf gives when
    // there is no current item is left to DeptTree.
    return DeptTree::numberOf(m_tree->currentItem());
}
