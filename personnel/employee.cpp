/*
 * Builds the Employee section's panes and wires their buttons to the section's slots: the
 * department tree, the searchable multi-select employee grid, and the edit panel next to the
 * fingerprint enrolment panel. Most setup is deferred to the first show, where translation, combo
 * lists, tree, shifts and the first search are done once. The mode (Viewing, Adding, Modifying)
 * decides whether the edit panel is enabled and whether a new search may overwrite its fields.
 * Tree rebuilds after department edits go through a single-shot 100 ms timer, so the tree is never
 * rebuilt while it is still delivering its own edit signal.
 */
#include "employee.h"

#include "decimalspinbox.h"
#include "depttree.h"
#include "dm.h"
#include "employees.h"
#include "enrollpanel.h"
#include "fingerfield.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "logs.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "settings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same widget, so creating, naming and storing a widget fit
// in one expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button owned by parent, with a Latin-1 caption and object name.
QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromLatin1(caption), parent), name);
}

} // namespace

TfrmEmployee::TfrmEmployee(SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
{
    setObjectName(QStringLiteral("frmEmployee"));
    setWindowTitle(QStringLiteral("Employee"));
    buildLayout();
    // Each department edit restarts the timer, so several edits within 100 ms lead to a single
    // rebuild.
    m_treeTimer.setSingleShot(true);
    m_treeTimer.setInterval(100);
    // Rebuilding also refills the department combo from the department list.
    connect(&m_treeTimer, &QTimer::timeout, this, [this] { LoadDeptTree(true); });
}

TfrmEmployee::~TfrmEmployee()
{
    // A name still being edited ends while the children are destroyed; by then this form
    // must no longer hear of it.
    disconnect(m_tree, nullptr, this, nullptr);
}

void TfrmEmployee::buildLayout()
{
    // Left: departments.
    auto *deptGroup = named(new QGroupBox(QStringLiteral("Dept Info"), this), "grpDept");
    m_tree = named(new DeptTree(deptGroup), "tvDeptList");
    // Only the edit key or a click on an already selected node opens a label editor; a double
    // click does not.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    QPushButton *deptAdd = button(deptGroup, "btnD_Add", "Add");
    QPushButton *deptDelete = button(deptGroup, "btnD_Del", "Delete");
    auto *deptButtons = new QHBoxLayout;
    deptButtons->addWidget(deptAdd);
    deptButtons->addWidget(deptDelete);
    auto *deptLayout = new QVBoxLayout(deptGroup);
    deptLayout->addWidget(m_tree, 1);
    deptLayout->addLayout(deptButtons);

    // Middle: the employee list.
    m_search = named(new QLineEdit(this), "edtE_Name");
    m_search->setClearButtonEnabled(true);
    auto *selectAll = named(new QToolButton(this), "stsbr1");
    selectAll->setText(QStringLiteral("*"));
    selectAll->setAutoRaise(true);
    QPushButton *add = button(this, "btn9", "Add");
    QPushButton *modify = button(this, "btn10", "Modify");
    QPushButton *remove = button(this, "btn11", "Delete");
    auto *top = new QHBoxLayout;
    top->addWidget(selectAll);
    top->addWidget(m_search, 1);
    top->addWidget(add);
    top->addWidget(modify);
    top->addWidget(remove);

    m_model = new QueryGridModel(this);
    using Row = QueryGridModel::Row;
    // Seven columns, matching the seven widths set below. The first and last have neither header
    // nor field, and the computed ones derive their text from the row through lambdas.
    m_model->setColumns({
        {QString(), QString(), {}, Qt::AlignCenter},
        {QStringLiteral("UserCode"), QStringLiteral("usercode"), {}, Qt::AlignCenter},
        {QStringLiteral("Name"), QStringLiteral("name"), {}, Qt::AlignCenter},
        {QStringLiteral("Dept"), QString(), [](const Row &row) { return QVariant(G_DeptNameOf(row(QStringLiteral("deptid")).toString())); }, Qt::AlignCenter},
        {QStringLiteral("Card No."), QString(),
         [](const Row &row) {
             const QString card = row(QStringLiteral("cardnum")).toString();
             // A stored card number of -1 means no card and shows as an empty cell.
             return QVariant(card == QLatin1String("-1") ? QString() : card);
         },
         Qt::AlignCenter},
        {QStringLiteral("Open Door"), QString(),
         [](const Row &row) {
             const int index = row(QStringLiteral("Opendoor")).toInt();
             // Values outside 0..1 fall back to entry 0 of the list that also fills the open-door
             // combo. For example, a stored 5 shows the same text as 0.
             return QVariant(G_List(4).value(index >= 0 && index <= 1 ? index : 0));
         },
         Qt::AlignCenter},
        {QString(), QString(), {}, Qt::AlignCenter},
    });
    m_grid = named(new QTableView(this), "sdbgrdDB_User");
    m_grid->setModel(m_model);
    // Multi-selection: DeleteEmployees and ChangeDept act on every selected row.
    SetupGrid(m_grid, QAbstractItemView::MultiSelection);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // Pixel widths for columns 0..6. Column 2, Name, is then set to stretch over the remaining
    // width.
    const int widths[] = {15, 78, 80, 89, 80, 86, 16};
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    QPushButton *import = button(this, "btn6", "Import");
    QPushButton *exportButton = button(this, "btn5", "Export");
    QPushButton *change = button(this, "btn8", "Change Dept.");
    QPushButton *privilege = button(this, "btn7", "Set Privilege");
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {import, exportButton, change, privilege})
        bottom->addWidget(b);
    auto *middle = new QVBoxLayout;
    middle->addLayout(top);
    middle->addWidget(m_grid, 1);
    middle->addLayout(bottom);

    // Right: the edit panel and the fingerprint panel in the same place.
    m_editPanel = named(new QGroupBox(QStringLiteral("Add/Modify"), this), "spnl3");
    auto label = [this](const char *name, const char *text) { return named(new QLabel(QString::fromLatin1(text), m_editPanel), name); };
    m_number = named(new QLineEdit(m_editPanel), "edtL_ID");
    // This limit only covers typing; ShowEmployee widens it for longer stored numbers.
    m_number->setMaxLength(NumberLength);
    m_name = named(new QLineEdit(m_editPanel), "edtL_Name");
    m_name->setMaxLength(50);
    m_password = named(new QLineEdit(m_editPanel), "edtL_PWD");
    m_password->setMaxLength(PasswordLength);
    m_password->setEchoMode(QLineEdit::Password);
    m_card = named(new QLineEdit(m_editPanel), "edtL_Card");
    // Ten characters hold every card value checkFields accepts; the largest, 4294967294, has ten
    // digits.
    m_card->setMaxLength(10);
    m_dept = named(new QComboBox(m_editPanel), "cbbL_Dept");
    m_gender = named(new QComboBox(m_editPanel), "cbbL_Gender");
    m_openDoor = named(new QComboBox(m_editPanel), "cbbL_Opendoor");
    m_shift = named(new QComboBox(m_editPanel), "cbb1");
    auto *fingerField = named(new FingerField(m_editPanel), "edt3");
    m_fingers = fingerField;
    m_pay = named(new DecimalSpinBox(m_editPanel), "edt5");
    m_pay->setSingleStep(1);
    // Pay runs from 0 to 1e9 in steps of 1.
    m_pay->setRange(0, 1e9);
    m_numberLabel = label("lblL_ID", "UserCode");
    m_nameLabel = label("lblL_Name", "Name");
    m_cardLabel = label("lblL_Card", "Card No.");
    m_payLabel = label("lblL_Pay", "Pay");
    auto *form = new QFormLayout;
    form->addRow(m_numberLabel, m_number);
    form->addRow(m_nameLabel, m_name);
    form->addRow(label("lblL_PWD", "PWD"), m_password);
    form->addRow(m_cardLabel, m_card);
    form->addRow(label("lblL_Dept", "Dept"), m_dept);
    form->addRow(label("lblL_Gender", "Gender"), m_gender);
    form->addRow(label("lblL_Opendoor", "Open door"), m_openDoor);
    form->addRow(label("lblL_Scheduled", "Scheduled"), m_shift);
    form->addRow(label("lblL_FP", "FP"), m_fingers);
    form->addRow(m_payLabel, m_pay);
    QPushButton *save = button(m_editPanel, "btnU_Save", "Save");
    QPushButton *cancel = button(m_editPanel, "btnU_Enroll", "Cancel");
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    editButtons->addWidget(save);
    editButtons->addWidget(cancel);
    auto *editLayout = new QVBoxLayout(m_editPanel);
    editLayout->addLayout(form);
    editLayout->addStretch(1);
    editLayout->addLayout(editButtons);
    m_fingerPanel = new EnrollPanel(m_editPanel, this);

    m_progress = named(new QProgressBar(this), "sg1");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto *panes = new QHBoxLayout;
    // Stretch factors 2:5:3:3 share the width among the tree, the list, the edit panel and the
    // fingerprint panel.
    panes->addWidget(deptGroup, 2);
    panes->addLayout(middle, 5);
    panes->addWidget(m_editPanel, 3);
    panes->addWidget(m_fingerPanel, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(panes, 1);
    layout->addWidget(m_progress);

    // labelEdited also fires for cancelled edits, and DepartmentEdited restarts the rebuild timer
    // each time.
    connect(m_tree, &DeptTree::labelEdited, this, &TfrmEmployee::DepartmentEdited);
    // Clicking a department or typing in the search box both rerun the search, which combines the
    // current node with the search text.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { SearchEmployees(); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { SearchEmployees(); });
    connect(deptAdd, &QPushButton::clicked, this, &TfrmEmployee::AddDepartment);
    connect(deptDelete, &QPushButton::clicked, this, &TfrmEmployee::DeleteDepartment);
    connect(add, &QPushButton::clicked, this, &TfrmEmployee::AddEmployee);
    connect(modify, &QPushButton::clicked, this, &TfrmEmployee::ModifyEmployee);
    connect(remove, &QPushButton::clicked, this, &TfrmEmployee::DeleteEmployees);
    connect(save, &QPushButton::clicked, this, &TfrmEmployee::SaveEmployee);
    connect(cancel, &QPushButton::clicked, this, &TfrmEmployee::CancelEdit);
    BindEditKeys(m_editPanel, save, cancel);
    connect(change, &QPushButton::clicked, this, &TfrmEmployee::ChangeDept);
    connect(fingerField, &FingerField::openRequested, this, &TfrmEmployee::OpenFingerPanel);
    // The fingers chosen in the enrolment panel are written into the FP field as text.
    connect(m_fingerPanel, &EnrollPanel::fingerFieldChosen, m_fingers, &QLineEdit::setText);
    connect(import, &QPushButton::clicked, this, &TfrmEmployee::ImportEmployees);
    connect(exportButton, &QPushButton::clicked, this, &TfrmEmployee::ExportEmployees);
    connect(privilege, &QPushButton::clicked, this, &TfrmEmployee::SetPrivilege);
    connect(selectAll, &QToolButton::clicked, this, &TfrmEmployee::SelectAll);
    // The shift state is read at click time because clicked carries no modifiers; with shift held
    // the selection is extended instead of replaced.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        RowClicked(index.row(), QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
}

void TfrmEmployee::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    // Runs only once: later shows of the section keep the lists, tree and selection as they were.
    if (m_prepared)
        return;
    m_prepared = true;
    G_TranslateForm(this);
    m_gender->clear();
    m_gender->addItems(G_List(6));
    m_openDoor->clear();
    m_openDoor->addItems(G_List(4));
    // The pay field is shown only for salary type 0. SaveEmployee still stores its value when it
    // is hidden.
    const bool hourly = G_SalaryType == 0;
    m_pay->setVisible(hourly);
    m_payLabel->setVisible(hourly);
    LoadDeptTree(true);
    LoadShiftList();
    SearchEmployees();
    // Viewing mode leaves the edit panel disabled until Add or Modify is pressed.
    setMode(Mode::Viewing);
    if (m_model->rowCount() > 0)
        ShowEmployee();
}

void TfrmEmployee::OnLeaveSection()
{
    // Leaving the section discards an unsaved add or modify, along with any enrolment in progress.
    CancelEdit();
}

void TfrmEmployee::setMode(Mode mode)
{
    m_mode = mode;
    // The number field is editable only when adding, so a modify keeps the employee's number.
    G_EnableControls(m_editPanel, mode != Mode::Viewing);
    m_number->setEnabled(mode == Mode::Adding);
}

int TfrmEmployee::currentRow() const
{
    // -1 when the grid has no current index.
    return m_grid->currentIndex().row();
}

QList<int> TfrmEmployee::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

void TfrmEmployee::SearchEmployees()
{
    EmployeeFilter filter;
    filter.deptId = DeptTree::numberOf(m_tree->currentItem()); // a new, unsaved node (-1) lists nobody
    filter.text = m_search->text();
    filter.textMatchesNumber = true;
    const DbResult listed = m_model->load(Employees(DM->con1()).select(filter));
    if (!listed)
        MessageBox::notice(this, listed.message());
    m_grid->clearSelection();
    if (m_model->rowCount() > 0) {
        // Column 1, UserCode, becomes current rather than the narrow unlabelled column 0.
        m_grid->setCurrentIndex(m_model->index(0, 1));
        m_grid->selectRow(0);
        m_grid->setProperty("tag", 0);
    }
    // The panel shows the employee the list now points at; an edit in progress stays.
    if (m_mode == Mode::Viewing) {
        if (m_model->rowCount() > 0)
            ShowEmployee();
        else
            clearPanel();
    }
}

void TfrmEmployee::clearPanel()
{
    // Combos go back to their first entry where they have one; an empty combo keeps index -1.
    for (QLineEdit *edit : {m_number, m_name, m_password, m_card, m_fingers})
        edit->clear();
    for (QComboBox *combo : {m_dept, m_gender, m_openDoor, m_shift}) {
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
}

void TfrmEmployee::SelectAll()
{
    SelectGridRows(m_grid, true);
}

void TfrmEmployee::RowClicked(int row, bool shiftHeld)
{
    // A click during an add or modify discards it before the clicked row is shown.
    if (m_mode != Mode::Viewing)
        CancelEdit();
    m_grid->setCurrentIndex(m_model->index(row, 1));
    // Without shift the click selects only this row. With shift the selection is left to
    // SelectGridRows, which is given the row and the shift state.
    if (!shiftHeld) {
        m_grid->clearSelection();
        m_grid->selectRow(row);
    }
    ShowEmployee();
    SelectGridRows(m_grid, false, row, shiftHeld);
}

void TfrmEmployee::LoadDeptTree(bool rebuildTree)
{
    if (rebuildTree)
        m_tree->rebuild();
    // The combo holds the department list's names in list order, so a combo index is a list index.
    // With an empty list the company name becomes its only entry.
    m_dept->clear();
    m_dept->addItems(G_DeptList.names());
    if (G_DeptList.isEmpty())
        m_dept->addItem(G_CompanyName);
    m_dept->setCurrentIndex(0);
}

void TfrmEmployee::LoadShiftList()
{
    m_shift->clear();
    m_shift->addItems(G_ShiftList.names());
    // With no shifts the combo has no current item, and SaveEmployee then stores class 0.
    if (m_shift->count() > 0)
        m_shift->setCurrentIndex(0);
}

void TfrmEmployee::flushTreeRebuild()
{
    // Runs a rebuild only when one is pending; otherwise nothing happens.
    if (m_treeTimer.isActive()) {
        m_treeTimer.stop();
        LoadDeptTree(true);
    }
}
