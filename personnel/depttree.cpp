/*
 * Shows the company and its departments as a one-level editable tree, with each node's department
 * number kept in its user-role data. Every end of a label edit is turned into a labelEdited
 * signal. edit records the node whose label was opened, so closeEditor reports that node even if
 * another one became current meanwhile.
 */
#include "depttree.h"

#include "globallists.h"
#include "settings.h"

namespace {
constexpr int NumberRole = Qt::UserRole;
}

DeptTree::DeptTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

qint64 DeptTree::numberOf(const QTreeWidgetItem *item)
{
    // A null item yields 0, the same number the root carries.
    return item ? item->data(0, NumberRole).toLongLong() : 0;
}

void DeptTree::rebuild()
{
    // Blocking signals keeps listeners from hearing selection changes while the tree is cleared
    // and refilled.
    const QSignalBlocker quiet(this);
    // clear deletes every item, so a remembered edited node would dangle.
    m_edited = nullptr;
    clear();
    auto *rootItem = new QTreeWidgetItem(this, {G_CompanyName});
    rootItem->setData(0, NumberRole, 0);
    rootItem->setFlags(rootItem->flags() | Qt::ItemIsEditable);
    // Index 0 of the department list gets no child node; the root, number 0, is shown in its
    // place.
    for (int i = 1; i < G_DeptList.size(); ++i) {
        auto *child = new QTreeWidgetItem(rootItem, {G_DeptList.name(i)});
        child->setData(0, NumberRole, G_DeptList.value(i).toLongLong());
        child->setFlags(child->flags() | Qt::ItemIsEditable);
    }
    expandAll();
    setCurrentItem(rootItem);
}

QTreeWidgetItem *DeptTree::addNewDepartment()
{
    QTreeWidgetItem *rootItem = root();
    if (!rootItem)
        return nullptr;
    rootItem->setSelected(false);
    auto *item = new QTreeWidgetItem(rootItem, {QString()});
    // -1 marks a department not yet stored; DepartmentEdited adds rather than renames a node with
    // a negative number.
    item->setData(0, NumberRole, -1);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    expandAll();
    setCurrentItem(item);
    setFocus();
    editItem(item);
    return item;
}

bool DeptTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTreeWidget::edit(index, trigger, event);
    if (editing)
        m_edited = itemFromIndex(index);
    return editing;
}

void DeptTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    // Accepted or cancelled, the edit ends here; the text is what the node holds now.
    QTreeWidgetItem *item = m_edited ? m_edited : currentItem();
    m_edited = nullptr;
    if (item)
        emit labelEdited(item, item->text(0));
}
