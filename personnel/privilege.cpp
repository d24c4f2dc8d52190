/*
 * Builds a terminal-choice dialog whose tree has one root, the first department's name or the
 * company name when there are no departments, and one child per entry of G_DeviceList. prepare
 * rebuilds the tree and ticks the terminals the database assigns to the employee. toggle applies
 * the marking rules for mouse clicks and Space, and choice reads every terminal back.
 * ChooseDevices runs them in that order: prepare, then the modal exec, then choice only on OK.
 */
#include "privilege.h"

#include "dm.h"
#include "formtranslator.h"
#include "globallists.h"
#include "messagebox.h"
#include "settings.h"
#include "terminalusers.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each node keeps its device number under this role; the root gets -1, which choice never reads.
constexpr int NumberRole = Qt::UserRole;

bool isChecked(const QTreeWidgetItem *node)
{
    return node->checkState(0) == Qt::Checked;
}

void setChecked(QTreeWidgetItem *node, bool checked)
{
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QTreeWidgetItem *node(const QString &text, int number)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, NumberRole, number);
    // The dialog toggles marks itself, by its rules, so the view must not.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Every node starts unticked; prepare ticks the assigned ones afterwards.
    setChecked(item, false);
    return item;
}

} // namespace

TfrmPrivilege::TfrmPrivilege(QWidget *parent)
    : QDialog(parent)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmPrivilege"));
    setWindowTitle(QStringLiteral("Privilege"));
    m_tree->setObjectName(QStringLiteral("tvDevice"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // The filter sees Space before the tree does, so a key press goes through the same toggle
    // rules as a click.
    m_tree->installEventFilter(this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btn1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    setFixedSize(300, 360);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Items are not user-checkable, so this handler and the Space filter are the only ways a mark
    // changes.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { toggle(item); });
}

void TfrmPrivilege::showEvent(QShowEvent *event)
{
    // Translation runs on every show, and the dialog is then centred on the primary screen's free
    // area; with no primary screen it stays where it is.
    G_TranslateForm(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool TfrmPrivilege::eventFilter(QObject *watched, QEvent *event)
{
    // Every Space on the tree is swallowed, even with no current item, so the view's own Space
    // handling never runs.
    if (watched == m_tree && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (QTreeWidgetItem *current = m_tree->currentItem())
            toggle(current);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QTreeWidgetItem *TfrmPrivilege::root() const
{
    return m_tree->topLevelItem(0);
}

bool TfrmPrivilege::prepare(qint64 userCode, QString *problem)
{
    // clear deletes the earlier nodes, so item pointers from a previous prepare must not be kept.
    m_tree->clear();
    QTreeWidgetItem *company = node(G_DeptList.isEmpty() ? G_CompanyName : G_DeptList.name(0), -1);
    m_tree->addTopLevelItem(company);
    for (const auto &device : G_DeviceList)
        company->addChild(node(device->set.name, device->set.deviceNumber));
    m_tree->setCurrentItem(company);
    m_tree->expandAll();
    QList<int> assigned;
    // On a failed read the tree stays built but unticked, and the database's message goes out
    // through problem.
    if (const DbResult read = TerminalUsers(DM->con1()).terminalsOf(userCode, &assigned); !read) {
        *problem = read.message();
        return false;
    }
    // A terminal is ticked when its device number is among the assigned ones, and the root as soon
    // as one is. Example: devices 1, 2 and 3 with assigned {2} tick terminal 2 and the root. Two
    // terminals sharing a number are both ticked.
    for (int i = 0; i < company->childCount(); ++i) {
        QTreeWidgetItem *terminal = company->child(i);
        if (assigned.contains(terminal->data(0, NumberRole).toInt())) {
            setChecked(terminal, true);
            setChecked(company, true);
        }
    }
    return true;
}

void TfrmPrivilege::toggle(QTreeWidgetItem *clicked)
{
    QTreeWidgetItem *company = root();
    if (!clicked || !company)
        return;
    // The new mark is the flip of the clicked node's current one.
    const bool checked = !isChecked(clicked);
    setChecked(clicked, checked);
    // A click on the root copies its new mark to every terminal.
    if (clicked == company) {
        for (int i = 0; i < company->childCount(); ++i)
            setChecked(company->child(i), checked);
        return;
    }
    // The scan starts from the clicked child's new mark and stops at the first ticked child.
    // Example: unticking the only ticked terminal leaves anyChecked false, so the root is unticked
    // too.
    bool anyChecked = checked;
    for (int i = 0; i < company->childCount() && !anyChecked; ++i)
        anyChecked = isChecked(company->child(i));
    setChecked(company, anyChecked);
}

// One entry per terminal, ticked or not, in tree order, so the caller sees removals as well as
// additions; empty when there is no root.
QList<TerminalChoice> TfrmPrivilege::choice() const
{
    QList<TerminalChoice> list;
    if (const QTreeWidgetItem *company = root()) {
        for (int i = 0; i < company->childCount(); ++i)
            list.append({company->child(i)->data(0, NumberRole).toInt(), isChecked(company->child(i))});
    }
    return list;
}

bool TfrmPrivilege::ChooseDevices(qint64 userCode, QList<TerminalChoice> *choice)
{
    // Emptied first, so every false return leaves it empty.
    choice->clear();
    QString problem;
    if (!prepare(userCode, &problem)) {
        // The notice is parented to the dialog's parent because the dialog has not been shown yet.
        MessageBox::notice(parentWidget(), problem);
        return false;
    }
    // Cancel or closing the window returns false and leaves choice empty.
    if (exec() != QDialog::Accepted)
        return false;
    *choice = this->choice();
    return true;
}
