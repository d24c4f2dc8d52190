// Adding, modifying, saving and deleting employees.

#include "employee.h"

#include "chdept.h"
#include "decimalspinbox.h"
#include "depttree.h"
#include "dm.h"
#include "employees.h"
#include "enrollpanel.h"
#include "fingerprints.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "screentexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidgetItem>

void TfrmEmployee::ShowEmployee()
{
    // Nothing is shown when the grid has no current row or the row lies beyond the model.
    const int row = currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto field = [this, row](const char *name) { return m_model->field(row, QString::fromLatin1(name)); };
    // Stored values longer than what can be typed (numbers and passwords that came from a
    // terminal) are shown whole, so that a save never cuts them.
    auto showWhole = [](QLineEdit *edit, const QString &text, int typed) {
        // The limit becomes the longer of the typed length and the stored text. For example, a
        // stored 8-character number raises the limit from 6 to 8, while a 4-character one keeps 6.
        edit->setMaxLength(qMax(typed, static_cast<int>(text.size())));
        edit->setText(text);
    };
    showWhole(m_number, field("usercode").toString(), NumberLength);
    m_name->setText(field("name").toString());
    showWhole(m_password, field("pwd").toString(), PasswordLength);
    m_card->setText(field("cardnum").toString());
    // By the department's number: names may repeat in another letter case.
    const int deptAt = G_DeptList.indexOfValue(QString::number(field("deptid").toLongLong()));
    // A number missing from the list (index -1), or list index 0, falls back to combo entry 0. So
    // does an index beyond the combo.
    m_dept->setCurrentIndex(deptAt > 0 && deptAt < m_dept->count() ? deptAt : 0);
    m_gender->setCurrentIndex(field("sex").toInt());
    m_openDoor->setCurrentIndex(field("Opendoor").toInt());
    m_pay->setStoredValue(field("pay").toDouble());
    // The shift starts at entry 0, then each entry whose value equals classid is chosen; with
    // duplicates the last match wins.
    m_shift->setCurrentIndex(m_shift->count() > 0 ? 0 : -1);
    const QString classId = field("classid").toString();
    for (int i = 0; i < G_ShiftList.size() && i < m_shift->count(); ++i) {
        if (G_ShiftList.value(i) == classId)
            m_shift->setCurrentIndex(i);
    }
    QList<int> stored;
    // Fingers are read fresh from the database for the shown number and joined with commas, for
    // example "1,6". The panel is reset to them even when the query failed.
    const DbResult listed = Fingerprints(DM->con1()).fingersOf(field("usercode").toLongLong(), &stored);
    QStringList fingers;
    for (const int finger : std::as_const(stored))
        fingers << QString::number(finger);
    m_fingers->setText(fingers.join(QLatin1Char(',')));
    m_fingerPanel->resetFor(stored);
    if (!listed)
        MessageBox::notice(this, listed.message());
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
    // 1 is only a starting value; the form opens only if nextNumber succeeds.
    qint64 next = 1;
    if (const DbResult numbered = Employees(DM->con1()).nextNumber(&next); !numbered) {
        MessageBox::notice(this, numbered.message());
        return;
    }
    setMode(Mode::Adding);
    clearPanel();
    // Resets the limits that ShowEmployee may have widened for a longer stored value.
    m_number->setMaxLength(NumberLength);
    m_password->setMaxLength(PasswordLength);
    // A new employee joins the department chosen in the tree.
    if (const QTreeWidgetItem *node = m_tree->currentItem()) {
        // If the node's number is not in the list, for example -1 for an unsaved node, the combo
        // stays at entry 0 as clearPanel left it.
        const int at = G_DeptList.indexOfValue(QString::number(DeptTree::numberOf(node)));
        if (at >= 0 && at < m_dept->count())
            m_dept->setCurrentIndex(at);
    }
    m_number->setText(QString::number(next));
    m_fingerPanel->resetFor({});
    FocusFirstField(m_editPanel);
}

void TfrmEmployee::ModifyEmployee()
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    setMode(Mode::Modifying);
    ShowEmployee();
    // The database id, not the user code, identifies the record SaveEmployee updates.
    m_editedId = m_model->field(row, QStringLiteral("id")).toLongLong();
    FocusFirstField(m_editPanel);
}

bool TfrmEmployee::checkFields()
{
    auto refuse = [this](ScreenText text, QLineEdit *field) {
        MessageBox::notice(this, G_ScreenText(text));
        field->setFocus();
        return false;
    };
    bool numberOk = false;
    const qint64 number = m_number->text().trimmed().toLongLong(&numberOk);
    // " 42 " trims to 42 and passes; "0", "-3" and "4a" are refused.
    if (!numberOk || number < 1)
        return refuse(ScreenText::EmployeeNumberNotNumber, m_number);
    if (m_name->text().trimmed().isEmpty())
        return refuse(ScreenText::EmployeeNameEmpty, m_name);
    // Empty and "-1" mean no card; anything else must fit the terminals' card field, whose
    // highest value means no card.
    const QString card = m_card->text().trimmed();
    if (!card.isEmpty() && card != QLatin1String("-1")) {
        bool cardOk = false;
        const qulonglong value = card.toULongLong(&cardOk);
        // The leading-digit test refuses a sign wherever the conversion would accept one.
        // 0xFFFFFFFF (4294967295) is refused because it means no card, while 4294967294 passes.
        if (!cardOk || !card.at(0).isDigit() || value >= 0xFFFFFFFFULL)
            return refuse(ScreenText::CardNotNumber, m_card);
    }
    return true;
}

void TfrmEmployee::SaveEmployee()
{
    if (m_mode == Mode::Viewing || !checkFields())
        return;
    EmployeeEdit edit;
    // -1 asks save to insert; otherwise it updates the record ModifyEmployee remembered.
    edit.id = m_mode == Mode::Adding ? -1 : m_editedId;
    edit.userCode = m_number->text();
    edit.name = m_name->text();
    edit.password = m_password->text();
    edit.cardNumber = m_card->text();
    // The combo boxes hold the lists' entries in the lists' order, one per row.
    const int deptAt = m_dept->currentIndex();
    // An index outside the department list stores department 0.
    edit.deptId = deptAt >= 0 && deptAt < G_DeptList.size() ? G_DeptList.value(deptAt).toLongLong() : 0;
    // qMax turns the -1 of an empty combo into 0.
    edit.sex = qMax(0, m_gender->currentIndex());
    edit.openDoor = qMax(0, m_openDoor->currentIndex());
    const int shiftAt = m_shift->currentIndex();
    edit.classId = shiftAt >= 0 && shiftAt < G_ShiftList.size() ? G_ShiftList.value(shiftAt).toLongLong() : 0;
    edit.pay = m_pay->value();
    edit.fingers = m_fingerPanel->fingersToStore();
    EmployeeSaveRefusal refusal = EmployeeSaveRefusal::None;
    qint64 number = 0;
    const DbResult saved = Employees(DM->con1()).save(edit, &refusal, &number);
    // The refusal alone decides the outcome; saved's message is shown only for a database refusal.
    switch (refusal) {
    case EmployeeSaveRefusal::None:
        break;
    case EmployeeSaveRefusal::CardOrNameTaken:
        MessageBox::notice(this, m_cardLabel->text() + QLatin1Char('/') + m_nameLabel->text() + QLatin1Char(' ') + G_Msg(3));
        return;
    case EmployeeSaveRefusal::NumberRefused:
        MessageBox::notice(this, m_numberLabel->text() + QLatin1Char(' ') + G_Msg(3));
        return;
    case EmployeeSaveRefusal::Database:
        MessageBox::notice(this, saved.message());
        return;
    }
    // Reloading and then locating the returned number makes the saved employee current before
    // CancelEdit returns to Viewing.
    SearchEmployees();
    LocateEmployee(number);
    CancelEdit();
    RefreshCounters();
}

void TfrmEmployee::CancelEdit()
{
    // The enrolment panel is cancelled before the mode changes back to Viewing.
    m_fingerPanel->cancel();
    setMode(Mode::Viewing);
}

void TfrmEmployee::OpenFingerPanel()
{
    if (m_mode == Mode::Viewing)
        return;
    // When adding, no number is passed because the employee is not stored yet; when modifying, the
    // number in the field is passed.
    m_fingerPanel->open(m_mode == Mode::Adding ? std::nullopt : std::optional<qint64>(m_number->text().toLongLong()));
}

void TfrmEmployee::DeleteEmployees()
{
    const QList<int> rows = selectedRows();
    // Nothing happens when no row is selected or the operator declines.
    if (rows.isEmpty() || !MessageBox::confirm(this, G_Msg(2)))
        return;
    QList<qint64> codes;
    // Rows are turned into user codes first, because the search below reloads the model.
    for (const int row : rows)
        codes << m_model->field(row, QStringLiteral("usercode")).toLongLong();
    const DbResult removed = Employees(DM->con1()).remove(codes);
    // A failed delete is reported, and the list is still reloaded to show what remains.
    if (!removed)
        MessageBox::notice(this, removed.message());
    SearchEmployees();
    RefreshCounters();
}

TfrmChDept *TfrmEmployee::chDeptDialog()
{
    // Created on first use and kept as a child of this form.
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
    // A negative number means no department was chosen.
    if (department < 0)
        return;
    QList<qint64> codes;
    for (const int row : rows)
        codes << m_model->field(row, QStringLiteral("usercode")).toLongLong();
    const DbResult moved = Employees(DM->con1()).changeDepartment(codes, department);
    // Success shows entry 1 of list 10, failure the database message; the list is reloaded either
    // way.
    MessageBox::notice(this, moved ? G_List(10).value(1) : moved.message());
    SearchEmployees();
}
