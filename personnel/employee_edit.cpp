// Adding, modifying, saving and deleting employees.

#include "employee.h"

#include "chdept.h"
#include "depttree.h"
#include "dm.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "querygridmodel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidgetItem>

void TfrmEmployee::ShowEmployee()
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto field = [this, row](const char *name) { return m_model->field(row, QString::fromLatin1(name)); };
    m_number->setText(field("usercode").toString());
    m_name->setText(field("name").toString());
    m_password->setText(field("pwd").toString());
    m_card->setText(field("cardnum").toString());
    m_dept->setCurrentIndex(qMax(0, m_dept->findText(G_DeptNameOf(field("deptid").toString()), Qt::MatchExactly)));
    m_gender->setCurrentIndex(field("sex").toInt());
    m_openDoor->setCurrentIndex(field("Opendoor").toInt());
    m_pay->setValue(field("pay").toDouble());
    m_shift->setCurrentIndex(m_shift->count() > 0 ? 0 : -1);
    const QString classId = field("classid").toString();
    for (int i = 0; i < G_ShiftList.size() && i < m_shift->count(); ++i) {
        if (G_ShiftList.value(i) == classId)
            m_shift->setCurrentIndex(i);
    }
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("select usercode,fid from userfinger where usercode = :usercode order by fid"));
    q.bindValue(0, field("usercode"));
    q.exec();
    QStringList fingers;
    while (q.next())
        fingers << q.value(1).toString();
    m_fingers->setText(fingers.join(QLatin1Char(',')));
}

void TfrmEmployee::LocateEmployee(qint64 userCode)
{
    m_grid->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->field(row, QStringLiteral("usercode")).toLongLong() == userCode) {
            m_grid->setCurrentIndex(m_model->index(row, 1));
            m_grid->selectRow(row);
            ShowEmployee();
            return;
        }
    }
}

void TfrmEmployee::AddEmployee()
{
    setMode(Mode::Adding);
    QSqlQuery q(DM->con1());
    q.exec(QStringLiteral("select max(usercode)+1 as maxid from userinfo where 1=1"));
    const QString next = q.next() && !q.value(0).isNull() ? q.value(0).toString() : QStringLiteral("1");
    for (QLineEdit *edit : {m_number, m_name, m_password, m_card, m_fingers})
        edit->clear();
    for (QComboBox *combo : {m_dept, m_gender, m_openDoor, m_shift}) {
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    // A new employee joins the department chosen in the tree.
    if (const QTreeWidgetItem *node = m_tree->currentItem()) {
        const int at = m_dept->findText(node->text(0), Qt::MatchExactly);
        if (at >= 0)
            m_dept->setCurrentIndex(at);
    }
    m_number->setText(next);
}

void TfrmEmployee::ModifyEmployee()
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    setMode(Mode::Modifying);
    ShowEmployee();
    m_editedId = m_model->field(row, QStringLiteral("id")).toLongLong();
}

void TfrmEmployee::SaveEmployee()
{
    if (m_mode == Mode::Viewing)
        return;
    const bool adding = m_mode == Mode::Adding;
    const QString card = m_card->text().trimmed();
    if (!card.isEmpty()) {
        QSqlQuery check(DM->con1());
        check.prepare(QStringLiteral("select * from userinfo where id <> :id and (cardnum=:cardnum or name=:name)"));
        check.bindValue(0, adding ? -1 : m_editedId);
        check.bindValue(1, card);
        check.bindValue(2, m_name->text().trimmed());
        if (check.exec() && check.next()) {
            MessageBox::notice(this, m_cardLabel->text() + QLatin1Char('/') + m_nameLabel->text() + QLatin1Char(' ') + G_Msg(3));
            return;
        }
    }
    QSqlQuery q(DM->con1());
    q.prepare(adding ? QStringLiteral("insert into userinfo (Name,Pwd,Cardnum,Deptid,Sex,OpenDoor,ClassId,Usercode,Pay) "
                                      "values (:Name,:Pwd,:Cardnum,:Deptid,:Sex,:OpenDoor,:ClassId,:Usercode,:Pay)")
                     : QStringLiteral("update userinfo set Name=:Name,Pwd=:Pwd,Cardnum=:Cardnum,Deptid=:Deptid,Sex=:Sex,"
                                      "OpenDoor=:OpenDoor,ClassId=:ClassId,Usercode=:Usercode,Pay=:Pay where id = :id"));
    const int deptAt = G_DeptList.indexOfName(m_dept->currentText());
    const int shiftAt = G_ShiftList.indexOfName(m_shift->currentText());
    bool numberOk = false;
    const qint64 number = m_number->text().trimmed().toLongLong(&numberOk);
    q.bindValue(QStringLiteral(":Name"), m_name->text());
    q.bindValue(QStringLiteral(":Pwd"), m_password->text());
    q.bindValue(QStringLiteral(":Cardnum"), m_card->text());
    q.bindValue(QStringLiteral(":Deptid"), deptAt >= 0 ? G_DeptList.value(deptAt).toLongLong() : 0);
    q.bindValue(QStringLiteral(":Sex"), qMax(0, m_gender->currentIndex()));
    q.bindValue(QStringLiteral(":OpenDoor"), qMax(0, m_openDoor->currentIndex()));
    q.bindValue(QStringLiteral(":ClassId"), shiftAt >= 0 ? G_ShiftList.value(shiftAt).toLongLong() : 0);
    q.bindValue(QStringLiteral(":Usercode"), number);
    q.bindValue(QStringLiteral(":Pay"), m_pay->value());
    if (!adding)
        q.bindValue(QStringLiteral(":id"), m_editedId);
    // A number that is taken or no whole number is refused the same way.
    if (!numberOk || !q.exec()) {
        MessageBox::notice(this, m_numberLabel->text() + QLatin1Char(' ') + G_Msg(3));
        return;
    }
    SearchEmployees();
    LocateEmployee(number);
    CancelEdit();
}

void TfrmEmployee::CancelEdit()
{
    setMode(Mode::Viewing);
}

void TfrmEmployee::DeleteEmployees()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || !MessageBox::confirm(this, G_Msg(2)))
        return;
    QList<qint64> codes;
    for (const int row : rows)
        codes << m_model->field(row, QStringLiteral("usercode")).toLongLong();
    for (const qint64 code : codes)
        DM->DeleteEmployee(code);
    SearchEmployees();
}

TfrmChDept *TfrmEmployee::chDeptDialog()
{
    if (!m_chDept)
        m_chDept = new TfrmChDept(this);
    return m_chDept;
}

void TfrmEmployee::ChangeDept()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const qint64 department = chDeptDialog()->ChooseDept();
    if (department < 0)
        return;
    QStringList codes;
    for (const int row : rows)
        codes << QString::number(m_model->field(row, QStringLiteral("usercode")).toLongLong());
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("update userinfo set deptid = :deptid where usercode in (%1)").arg(codes.join(QLatin1Char(','))));
    q.bindValue(0, department);
    q.exec();
    MessageBox::notice(this, G_List(10).value(1));
    SearchEmployees();
}
