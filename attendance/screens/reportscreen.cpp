/*
 * Base screen of the report forms: it builds the filters, one row of buttons per layout, an
 * employee grid and a progress bar, and runs the attendance calculation over the employees in the
 * grid. RunReport calculates fresh ReportTables for the chosen dates, and only a successful run
 * replaces m_tables together with its period and enables the report and export buttons. ShowReport
 * builds a layout from those stored tables, either into a non-modal preview or straight into a
 * file. Long work runs on the user-interface thread between beginWork and endWork, where an
 * InputGate leaves only Cancel usable and step moves the bar, lets events run at most every 40 ms
 * and reports whether Cancel was pressed. m_loading stops the department and employee boxes from
 * reloading the grid while code fills them.
 */
#include "reportscreen.h"

#include "csvwriter.h"
#include "datehelpers.h"
#include "dm.h"
#include "employees.h"
#include "filedialogs.h"
#include "formtranslator.h"
#include "globallists.h"
#include "inputgate.h"
#include "language.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "reportmessages.h"
#include "reportpreview.h"
#include "reportwriters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// salaryType picks the rule table and the calculation; layouts gives one row of buttons per entry,
// in order.
TReportScreen::TReportScreen(int salaryType, const QList<QPair<ReportLayout, const char *>> &layouts, SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_salaryType(salaryType)
{
    buildLayout(layouts);
}

TReportScreen::~TReportScreen() = default;

TfrmReportPreview *TReportScreen::preview() const
{
    return m_preview.data();
}

void TReportScreen::buildLayout(const QList<QPair<ReportLayout, const char *>> &layouts)
{
    m_dept = named(new QComboBox(this), QStringLiteral("cbbDept"));
    m_employee = named(new QComboBox(this), QStringLiteral("cbbEmployee"));
    m_employee->setEditable(true);
    m_employee->setInsertPolicy(QComboBox::NoInsert);
    m_from = named(new QDateEdit(this), QStringLiteral("dtpFrom"));
    m_from->setCalendarPopup(true);
    m_to = named(new QDateEdit(this), QStringLiteral("dtpTo"));
    m_to->setCalendarPopup(true);
    m_run = named(new QPushButton(QStringLiteral("Run Report"), this), QStringLiteral("btnRun"));
    m_hint = named(new QLabel(QStringLiteral("Please run report at first!"), this), QStringLiteral("lblHint"));
    m_hint->setStyleSheet(QStringLiteral("color: red;"));
    auto label = [this](const char *name, const char *text) { return named(new QLabel(QString::fromLatin1(text), this), QString::fromLatin1(name)); };
    auto *filters = new QGridLayout;
    filters->addWidget(label("lblDept", "Department"), 0, 0);
    filters->addWidget(m_dept, 0, 1);
    filters->addWidget(label("lblEmployee", "Employee"), 1, 0);
    filters->addWidget(m_employee, 1, 1);
    filters->addWidget(label("lblFrom", "From"), 2, 0);
    filters->addWidget(m_from, 2, 1);
    filters->addWidget(label("lblTo", "To"), 3, 0);
    filters->addWidget(m_to, 3, 1);
    filters->addWidget(m_run, 4, 1);
    filters->addWidget(m_hint, 5, 0, 1, 2);

    auto *buttons = new QGridLayout;
    int row = 0;
    for (const auto &[layout, caption] : layouts) {
        // Object names count rows from 1, so the second layout gets btnReport2, btnExcel2, btnCsv2
        // and btnPdf2.
        auto *show = named(new QPushButton(QString::fromLatin1(caption), this), QStringLiteral("btnReport%1").arg(row + 1));
        auto *excel = named(new QToolButton(this), QStringLiteral("btnExcel%1").arg(row + 1));
        excel->setText(QStringLiteral("XLSX"));
        auto *csv = named(new QToolButton(this), QStringLiteral("btnCsv%1").arg(row + 1));
        csv->setText(QStringLiteral("CSV"));
        auto *pdf = named(new QToolButton(this), QStringLiteral("btnPdf%1").arg(row + 1));
        pdf->setText(QStringLiteral("PDF"));
        // The layout is copied so each lambda captures its own value.
        const ReportLayout chosen = layout;
        connect(show, &QPushButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Preview); });
        connect(excel, &QToolButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Excel); });
        connect(csv, &QToolButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Csv); });
        connect(pdf, &QToolButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Pdf); });
        buttons->addWidget(show, row, 0);
        buttons->addWidget(excel, row, 1);
        buttons->addWidget(csv, row, 2);
        buttons->addWidget(pdf, row, 3);
        m_reportButtons << show;
        // suggestedName takes a layout's caption from the show button paired with it here.
        m_layoutButtons.append({layout, show});
        m_exportButtons << excel << csv << pdf;
        ++row;
    }
    auto *left = new QVBoxLayout;
    left->addLayout(filters);
    left->addSpacing(12);
    left->addLayout(buttons);
    left->addStretch(1);

    m_model = new QueryGridModel(this);
    using Row = QueryGridModel::Row;
    // Only salary type 1 counts as the shift calculation; every other value is hourly.
    const bool hourly = m_salaryType != 1;
    m_model->setColumns({
        {QStringLiteral("UserCode"), QStringLiteral("usercode"), {}, Qt::AlignCenter},
        {QStringLiteral("Name"), QStringLiteral("name"), {}, Qt::AlignCenter},
        {QStringLiteral("Dept"), QString(), [](const Row &r) { return QVariant(G_DeptNameOf(r(QStringLiteral("deptid")).toString())); }, Qt::AlignCenter},
        {QStringLiteral("Card No."), QString(),
         [](const Row &r) {
             const QString card = r(QStringLiteral("cardnum")).toString();
             // A card number stored as "-1" is shown as an empty cell.
             return QVariant(card == QLatin1String("-1") ? QString() : card);
         },
         Qt::AlignCenter},
        {QStringLiteral("Open Door"), QString(),
         [hourly](const Row &r) {
             int index = r(QStringLiteral("Opendoor")).toInt();
             // In the hourly calculation, values outside 0 and 1 are shown as entry 0; the shift
             // screen looks up the value as it is, and an index missing from the list gives an
             // empty text through QList::value.
             if (hourly && (index < 0 || index > 1))
                 index = 0;
             return QVariant(G_List(4).value(index));
         },
         Qt::AlignCenter},
        {QStringLiteral("Scheduled"), QString(),
         [this](const Row &r) {
             // m_rules is loaded in showEvent; before that, and after a failed load, no rule is
             // found and the cell stays empty.
             const QSqlRecord *rule = m_rules.ruleFor(r(QStringLiteral("classid")).toLongLong());
             return QVariant(rule ? rule->value(QStringLiteral("ClassName")).toString() : QString());
         },
         Qt::AlignCenter},
    });
    m_grid = named(new QTableView(this), QStringLiteral("sdbgrdDB_User"));
    m_grid->setModel(m_model);
    SetupGrid(m_grid, QAbstractItemView::ExtendedSelection);
    m_progress = named(new QProgressBar(this), QStringLiteral("sgProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_cancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("btnCancel"));
    m_cancel->setEnabled(false);
    // Cancel only sets the flag; step reads it while work runs.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(m_grid, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_cancel);
    layout->addLayout(progress);

    connect(m_run, &QPushButton::clicked, this, &TReportScreen::RunReport);
    connect(m_dept, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            LoadEmployees(true);
    });
    connect(m_employee, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            LoadEmployees(false);
    });
    // The report and export buttons stay disabled until a run succeeds.
    setReportButtonsEnabled(false);
}

void TReportScreen::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    // While m_loading is set, clearing and filling the department box does not reload the grid
    // through currentIndexChanged; the grid is then loaded once, explicitly, with a refill.
    m_loading = true;
    G_TranslateForm(this);
    m_from->setDisplayFormat(G_ShortDateFormat);
    m_to->setDisplayFormat(G_ShortDateFormat);
    proposeDates();
    // A failed load is reported, but the screen still opens with an empty rule book.
    if (const DbResult loaded = m_rules.load(DM->con1(), m_salaryType); !loaded)
        MessageBox::notice(this, loaded.message());
    m_dept->clear();
    m_dept->addItems(G_DeptList.names());
    m_dept->setCurrentIndex(0);
    m_loading = false;
    LoadEmployees(true);
    // Each time the screen is shown the buttons wait for a new run, although the tables of an
    // earlier run are kept.
    setReportButtonsEnabled(false);
}

void TReportScreen::setReportButtonsEnabled(bool enabled)
{
    for (QPushButton *b : std::as_const(m_reportButtons))
        b->setEnabled(enabled);
    for (QToolButton *b : std::as_const(m_exportButtons))
        b->setEnabled(enabled);
}

void TReportScreen::LoadEmployees(bool refill)
{
    // Department 0 is used when there are no departments or none is chosen; otherwise the ID at
    // the box's index is taken, which holds because the box is filled from G_DeptList.names() in
    // the same order.
    const qint64 dept = G_DeptList.isEmpty() || m_dept->currentIndex() < 0 ? 0 : G_DeptList.value(m_dept->currentIndex()).toLongLong();
    const QString text = employeeFilterText();
    // The grid is filtered by the typed name only when the employee box changed and its text is
    // neither G_Msg(4) nor, compared without case, its first entry.
    const bool byName = !refill && text != G_Msg(4) && text.compare(m_employee->itemText(0), Qt::CaseInsensitive) != 0;
    const DbResult listed = m_model->load(Employees(DM->con1()).select(AttendanceRun::employeeFilter(dept, byName ? text : QString())));
    if (!listed)
        MessageBox::notice(this, listed.message());
    if (refill) {
        // m_loading keeps clear and setCurrentIndex from re-entering this method through
        // currentTextChanged; blank names are skipped.
        m_loading = true;
        m_employee->clear();
        m_employee->addItem(G_Msg(4));
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QString name = m_model->field(row, QStringLiteral("name")).toString().trimmed();
            if (!name.isEmpty())
                m_employee->addItem(name);
        }
        m_employee->setCurrentIndex(0);
        m_loading = false;
    }
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

// Every row of the grid becomes an employee of the run, whatever rows are selected.
QList<ReportEmployee> TReportScreen::gridEmployees() const
{
    QList<ReportEmployee> employees;
    for (int row = 0; row < m_model->rowCount(); ++row)
        employees.append({m_model->field(row, QStringLiteral("usercode")).toLongLong(), m_model->field(row, QStringLiteral("name")).toString(),
                          m_model->field(row, QStringLiteral("deptid")).toLongLong(), m_model->field(row, QStringLiteral("classid")).toLongLong(),
                          m_model->field(row, QStringLiteral("Pay")).toDouble()});
    return employees;
}

void TReportScreen::beginWork()
{
    m_cancelled = false;
    m_cancel->setEnabled(true);
    // Cancel gets the focus first, since the gate about to be installed blocks every other widget.
    m_cancel->setFocus();
    m_gate = std::make_unique<InputGate>(m_cancel);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The timer starts here, so events first run 40 ms after the work begins.
    m_sinceEvents.start();
}

void TReportScreen::endWork()
{
    QApplication::restoreOverrideCursor();
    // Destroying the gate removes its event filter, so normal input returns.
    m_gate.reset();
    m_cancel->setEnabled(false);
    m_progress->setValue(0);
}

bool TReportScreen::step(int percent)
{
    m_progress->setValue(percent);
    // Often enough for the bar to move and Cancel to answer, rarely enough to cost nothing.
    if (m_sinceEvents.elapsed() >= 40) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    // Once Cancel was clicked during processEvents, this keeps returning false until beginWork
    // clears the flag.
    return !m_cancelled;
}

void TReportScreen::RunReport()
{
    const QDate from = m_from->date();
    const QDate to = m_to->date();
    // A period of a single day, with From equal to To, is allowed.
    if (from > to) {
        MessageBox::notice(this, G_ReportMessage(ReportMessage::ToBeforeFrom));
        return;
    }
    const QList<ReportEmployee> employees = gridEmployees();
    if (employees.isEmpty()) {
        MessageBox::notice(this, G_ReportMessage(ReportMessage::NoEmployeeMatched));
        return;
    }
    m_run->setEnabled(false);
    m_grid->setUpdatesEnabled(false);
    beginWork();
    AttendanceInputs inputs = AttendanceInputs::ofProgram();
    inputs.salaryType = m_salaryType;
    AttendanceRun run(inputs);
    // A cancelled or failed run leaves the last finished one in place.
    ReportTables fresh;
    // The run's callback returns nothing, so a false step is turned into a request to interrupt
    // the run.
    const DbResult ran = run.run(employees, from, to, fresh, [this, &run](int percent) {
        if (!step(percent))
            run.requestInterruption();
    });
    endWork();
    m_grid->setUpdatesEnabled(true);
    m_run->setEnabled(true);
    if (!ran) {
        // An interrupted run ends silently; only other failures show a message.
        if (!run.wasInterrupted())
            MessageBox::notice(this, ran.message());
        return;
    }
    // The tables and the period are stored together, so every report uses the period its tables
    // were calculated for.
    m_tables = std::move(fresh);
    m_runFrom = from;
    m_runTo = to;
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    setReportButtonsEnabled(true);
    m_hint->clear();
    MessageBox::notice(this, G_List(10).value(1));
}

QString TReportScreen::suggestedName(ReportLayout layout, ReportFormat format) const
{
    QString caption;
    // The last button whose layout matches supplies the caption, and a layout with no button gives
    // an empty caption; e.g. "Weekly report" and CSV give "Weekly report <from> - <to>.csv" with
    // ISO dates.
    for (const auto &[known, button] : m_layoutButtons) {
        if (known == layout)
            caption = button->text();
    }
    caption.remove(QLatin1Char('&'));
    return QStringLiteral("%1 %2 - %3.%4")
        .arg(caption, m_runFrom.toString(Qt::ISODate), m_runTo.toString(Qt::ISODate), G_FormatSuffix(format));
}

void TReportScreen::ShowReport(ReportLayout layout, Output output)
{
    // An empty user table, before any run or after a run that produced no users, shows G_Msg(27)
    // followed by the Run button's caption.
    if (m_tables.MemUser.rowCount() == 0) {
        MessageBox::notice(this, G_Msg(27) + QLatin1Char(' ') + m_run->text());
        return;
    }
    // The same step drives building and exporting, so Cancel works for previews and files alike.
    const ReportProgress progress = [this](int percent) { return step(percent); };
    if (output == Output::Preview) {
        ReportDocument doc;
        beginWork();
        const bool built = G_BuildReport(layout, m_tables, m_runFrom, m_runTo, objectName(), doc, progress);
        endWork();
        // A cancelled or failed build shows neither a preview nor a message.
        if (!built)
            return;
        // The preview is not modal, so several reports can be compared side by side.
        auto *preview = new TfrmReportPreview(std::move(doc), this);
        preview->setWindowFlag(Qt::Window);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        // Only the newest preview is remembered; earlier ones stay open on their own.
        m_preview = preview;
        return;
    }
    // Output::Excel, the only remaining case, maps to Xlsx.
    const ReportFormat format = output == Output::Csv ? ReportFormat::Csv : output == Output::Pdf ? ReportFormat::Pdf : ReportFormat::Xlsx;
    // The workbook is a real .xlsx file, so it is offered under that name.
    const QString filter = format == ReportFormat::Csv   ? QStringLiteral("CSV File (*.csv)")
                           : format == ReportFormat::Pdf ? QStringLiteral("PDF File (*.pdf)")
                                                         : QStringLiteral("Microsoft Excel File (*.xlsx)");
    const QString path = FileDialogs::saveFileName(this, filter, G_FormatSuffix(format), suggestedName(layout, format));
    if (path.isEmpty())
        return;
    QString error;
    beginWork();
    const bool written = G_ExportReport(layout, m_tables, m_runFrom, m_runTo, objectName(), format, path, QDateTime::currentDateTime(),
                                        progress, &error);
    // A cancelled export ends without a message, whether or not the writer also reported an error.
    const bool cancelled = m_cancelled;
    endWork();
    if (cancelled)
        return;
    if (!written) {
        MessageBox::notice(this, G_ReportMessage(ReportMessage::NotSaved).arg(error));
        return;
    }
    MessageBox::notice(this, G_ReportMessage(ReportMessage::Saved).arg(QDir::toNativeSeparators(path)));
    // A spreadsheet or a PDF is usually wanted on screen next; a CSV file goes elsewhere.
    if (format != ReportFormat::Csv)
        FileDialogs::openWithDesktop(path);
}
