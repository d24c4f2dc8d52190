// The department tree of the Employee section.

#include "employee.h"

#include "depttree.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "settings.h"

#include <QSqlQuery>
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
    QSqlQuery q(DM->con1());
    if (number < 0) {
        q.prepare(QStringLiteral("Select * from Dept where Deptname=:Deptname "));
        q.bindValue(0, text);
        if (q.exec() && q.next()) {
            MessageBox::notice(this, G_Msg(3));
            return;
        }
    } else {
        q.prepare(QStringLiteral("Select * from Dept where DeptName = :DeptName or Deptid=:Deptid"));
        q.bindValue(0, text);
        q.bindValue(1, number);
        q.exec();
        while (q.next()) {
            if (q.value(QStringLiteral("Deptid")).toLongLong() != number) {
                MessageBox::notice(this, G_Msg(3));
                return;
            }
        }
    }
    if (isDepartment) {
        if (number < 0) {
            q.prepare(QStringLiteral("insert into Dept (DeptName) values (:DeptName)"));
            q.bindValue(0, text);
        } else {
            q.prepare(QStringLiteral("update Dept set DeptName = :DeptName where Deptid = :Deptid"));
            q.bindValue(0, text);
            q.bindValue(1, number);
        }
        q.exec(); // a refused post only leaves the tree as the database has it
    }
    DepartmentsChanged();
}

void TfrmEmployee::DeleteDepartment()
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    const int at = G_DeptList.indexOfName(node->text(0));
    const qint64 number = at >= 0 ? G_DeptList.value(at).toLongLong() : 0;
    if (number == 0)
        return;
    if (!MessageBox::confirm(this, G_Msg(21)))
        return;
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("delete from Dept where Deptid=:Deptid"));
    q.bindValue(0, number);
    q.exec();
    q.prepare(QStringLiteral("Update Userinfo Set Deptid=0 where Deptid=:Deptid"));
    q.bindValue(0, number);
    q.exec();
    DepartmentsChanged();
    m_treeTimer.start();
    delete m_tree->currentItem();
}
