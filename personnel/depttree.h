#pragma once

#include <QTreeWidget>

/**
 * The department tree: the company as root (number 0) and the departments as its
 * children, each carrying its number. Reports the end of every label edit, also one the
 * operator cancelled (then with the node's unchanged text).
 */
class DeptTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DeptTree(QWidget *parent = nullptr);

    // Clears and fills the tree from the department list, root selected.
    void rebuild();
    static qint64 numberOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *root() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
    // A new child of the root with empty text and number -1, put into edit.
    QTreeWidgetItem *addNewDepartment();

signals:
    void labelEdited(QTreeWidgetItem *item, const QString &text);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The node whose label is in edit: a click on another node closes the editor only after
    // that node became the current one.
    QTreeWidgetItem *m_edited = nullptr;
};
