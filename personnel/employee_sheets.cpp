// Export and import of the employee list as a spreadsheet, and the assignment of the
// selected employees to terminals ("Set Privilege"). The work itself is done by the
// widget-free core, which punchctl shares; this file moves values and shows messages.

#include "employee.h"

#include "dm.h"
#include "dmdevice.h"
#include "employeesheet.h"
#include "employeesheetimport.h"
#include "filedialogs.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "privilege.h"
#include "querygridmodel.h"
#include "sectionhost.h"
#include "sheettexts.h"
#include "spreadsheetreader.h"
#include "terminalassigner.h"
#include "terminalbusy.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTableView>

#include <memory>

namespace {

// Moves the section's progress bar (percent) and lets the window repaint; the operator's
// clicks wait until the work is done.
SheetProgress barProgress(QProgressBar *bar)
{
    return [bar](int done, int total) {
        const int percent = total > 0 ? static_cast<int>(qint64(done) * 100 / total) : 0;
        if (percent == bar->value())
            return;
        bar->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// The list's columns as shown: translated titles and the widths on screen.
QList<SheetColumn> shownColumns(const QTableView *grid)
{
    QList<SheetColumn> columns = employeeListColumns();
    for (int c = 0; c < columns.size() && c < grid->model()->columnCount(); ++c) {
        columns[c].title = grid->model()->headerData(c, Qt::Horizontal).toString().trimmed();
        columns[c].width = grid->columnWidth(c);
    }
    return columns;
}

class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

void TfrmEmployee::ExportEmployees()
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    // The replace question below is about the name actually written, and is asked once.
    const QString chosen
        = FileDialogs::saveFileName(this, sheetText(SheetText::ExportFilter), QStringLiteral("xlsx"), FileDialogs::Replacing::CallerAsks);
    if (chosen.isEmpty())
        return;
    // A workbook is written whatever name was typed, so it carries the workbook's extension.
    const QString path = workbookFileName(chosen);
    if (QFileInfo::exists(path) && !MessageBox::confirm(this, G_Msg(22)))
        return;
    EmployeeSheet sheet;
    sheet.columns = shownColumns(m_grid);
    for (int row = 0; row < count; ++row) {
        QStringList texts;
        for (int c = 0; c < sheet.columns.size(); ++c)
            texts << (sheet.columns.at(c).field == SheetField::None ? QString() : m_model->data(m_model->index(row, c)).toString());
        sheet.rows << texts;
    }
    QString problem;
    bool written = false;
    {
        BusyCursor busy;
        written = writeEmployeeWorkbook(path, sheet, G_Msg(7), barProgress(m_progress), &problem);
    }
    if (written) {
        m_grid->selectionModel()->setCurrentIndex(m_model->index(0, 1), QItemSelectionModel::NoUpdate);
        MessageBox::notice(this, G_List(10).value(1));
    } else {
        MessageBox::notice(this, G_List(10).value(0) + QLatin1Char('\n') + problem);
    }
    m_progress->setValue(0);
}

void TfrmEmployee::ImportEmployees()
{
    const QString path = FileDialogs::openFileName(this, sheetText(SheetText::ImportFilter));
    if (path.isEmpty())
        return;
    SheetCells cells;
    QString problem;
    bool read = false;
    {
        BusyCursor busy;
        read = readSpreadsheet(path, &cells, &problem);
    }
    if (!read) {
        MessageBox::notice(this, sheetText(SheetText::Unreadable).arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    ImportRules rules;
    rules.classId = G_ShiftList.isEmpty() ? 0 : G_ShiftList.value(0).toLongLong();
    rules.disableText = G_List(4).value(1);
    ImportOutcome outcome;
    {
        BusyCursor busy;
        outcome = importEmployees(DM->con1(), cells, shownColumns(m_grid), rules, barProgress(m_progress));
    }
    switch (outcome.status) {
    case ImportOutcome::Status::Done:
        MessageBox::notice(this, G_List(10).value(1) + QLatin1Char(':') + QString::number(outcome.inserted));
        break;
    case ImportOutcome::Status::FieldsMismatch:
        MessageBox::notice(this, G_Msg(24));
        break;
    case ImportOutcome::Status::DatabaseFailed:
        MessageBox::notice(this, outcome.message);
        break;
    }
    m_progress->setValue(0);
    SearchEmployees();
    // New employees count in the footer and belong in the lists of the other sections.
    if (outcome.inserted > 0)
        DiscardSections(SectionFlag::Records | SectionFlag::Reports);
}

TfrmPrivilege *TfrmEmployee::privilegeDialog()
{
    if (!m_privilege)
        m_privilege = new TfrmPrivilege(this);
    return m_privilege;
}

void TfrmEmployee::SetPrivilege()
{
    QList<qint64> employees;
    for (const int row : selectedRows())
        employees << m_model->field(row, QStringLiteral("usercode")).toLongLong();
    if (employees.isEmpty())
        return;
    QList<TerminalChoice> choice;
    if (!privilegeDialog()->ChooseDevices(employees.first(), &choice))
        return;
    std::unique_ptr<TDMdevice> own;
    TDMdevice *module = DMdevice;
    if (!module) {
        own = std::make_unique<TDMdevice>();
        module = own.get();
    }
    TerminalAssigner assigner(*module, DM->con1());
    QStringList unreachable;
    {
        const TerminalBusy busy;
        unreachable = assigner.unreachableTerminals(choice);
    }
    if (!unreachable.isEmpty() && !MessageBox::ask(this, unreachable.join(QLatin1Char('\n')) + QLatin1Char('\n') + G_Msg(1) + QLatin1Char('\n') + G_Msg(2)))
        return;
    AssignmentReport report;
    {
        const TerminalBusy busy;
        report = assigner.apply(choice, employees, barProgress(m_progress));
    }
    MessageBox::notice(this, assignmentReportText(report, G_List(10).value(1), G_List(10).value(0)));
    m_progress->setValue(0);
}
