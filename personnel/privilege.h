#pragma once

#include "terminalassigner.h"

#include <QDialog>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

/**
 * Chooses the terminals that employees are assigned to: the company as root, one child
 * per terminal, each with a check mark that a click (or Space) toggles.
 */
class TfrmPrivilege : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrivilege(QWidget *parent = nullptr);

    /**
     * Shows the terminals with those of the employee ticked. With OK, *choice gets every
     * terminal in tree order and whether it is ticked, and the result is true; with
     * Cancel (or when the assignments cannot be read) *choice stays empty.
     */
    bool ChooseDevices(qint64 userCode, QList<TerminalChoice> *choice);

    // The tree for the employee; false with the database's words when its assignments
    // cannot be read.
    bool prepare(qint64 userCode, QString *problem);
    // A click on a node: the node's mark changes, and the root follows its children.
    void toggle(QTreeWidgetItem *node);
    QList<TerminalChoice> choice() const;
    QTreeWidget *tree() const { return m_tree; }
    QTreeWidgetItem *root() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_tree;
};
