// The department tree of the Employee section.

#include "employee.h"

#include "departments.h"
#include "depttree.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "settings.h"

#include <QTreeWidgetItem>

void TfrmEmployee::AddDepartment()
{
    m_tree->addNewDepartment();
}

void TfrmEmployee::DepartmentEdited(QTreeWidgetItem *item, const QString &text)
{
    // The tree is rebuilt after every edit, a moment later, never inside its own notification.
    m_treeTimer.start();
    if (!item || text.isEmpty())
        return;
    const qint64 number = DeptTree::numberOf(item);
    const bool isDepartment = item->parent() != nullptr;
    if (!isDepartment) {
        G_CompanyName = text.trimmed();
        G_WriteSetting(SettingKey::ComName, G_CompanyName);
    }
    Departments departments(DM->con1());
    const DbResult stored = !isDepartment ? departments.checkName(0, text)
        : number < 0                      ? departments.add(text)
                                          : departments.rename(number, text);
    if (!stored) {
        MessageBox::notice(this, stored.isDuplicateKey() ? G_Msg(3) : stored.message());
        return;
    }
    DepartmentsChanged();
}

void TfrmEmployee::DeleteDepartment()
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    // By the node's number: a department may be named like the company.
    const qint64 number = DeptTree::numberOf(node);
    if (number <= 0)
        return;
    if (!MessageBox::confirm(this, G_Msg(21)))
        return;
    const DbResult removed = Departments(DM->con1()).remove(number);
    if (!removed) {
        MessageBox::notice(this, removed.message());
        return;
    }
    DepartmentsChanged();
    m_treeTimer.start();
    delete m_tree->currentItem();
}
