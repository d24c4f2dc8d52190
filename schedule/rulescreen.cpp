/*
 * Implements what the rule screens share: a grid of rules from the Rules table for this screen's
 * kind, and an editing panel whose editors a subclass fills and reads. On the first show, the form
 * is translated, the subclass prepares its lists, and the grid is loaded. The first row is then
 * shown with the panel disabled. Add and Modify enable the panel, Save writes the editor values
 * through Rules and reselects the stored rule, and Cancel or a grid click ends editing. Editing
 * state is read from whether Cancel is enabled, so it follows setPanelEnabled.
 */
#include "rulescreen.h"

#include "dm.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "screentexts.h"
#include "sectionhost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TRuleScreen::TRuleScreen(RuleKind kind, const QString &panelTitle, SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_name(new QLineEdit(this))
    , m_default(new QCheckBox(QStringLiteral("Default Rules"), this))
    , m_kind(kind)
    , m_panel(new QGroupBox(panelTitle, this))
    , m_grid(new QTableView(this))
    , m_model(new QueryGridModel(this))
{
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setMaxLength(200);
    m_default->setObjectName(QStringLiteral("chkDefault"));
    m_panel->setObjectName(QStringLiteral("grpRule"));
    m_grid->setObjectName(QStringLiteral("sdbgrdRules"));
    m_grid->setModel(m_model);
    SetupGrid(m_grid, QAbstractItemView::ExtendedSelection);
    // Clicks go through RowClicked, so clicking any row while editing drops the unsaved edit
    // before that row is shown.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { RowClicked(index.row()); });
}

// The subclass constructor calls this once, after its editors exist. It creates m_save and
// m_cancel, so isEditing, Save and Cancel need it to have run.
void TRuleScreen::finishLayout(QLayout *editors)
{
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton *add = button("btnAdd", "Add");
    QPushButton *modify = button("btnModify", "Modify");
    QPushButton *remove = button("btnDelete", "Delete");
    m_save = button("btnSave", "Save");
    m_cancel = button("btnCancel", "Cancel");
    connect(add, &QPushButton::clicked, this, &TRuleScreen::Add);
    connect(modify, &QPushButton::clicked, this, &TRuleScreen::Modify);
    connect(remove, &QPushButton::clicked, this, &TRuleScreen::Delete);
    connect(m_save, &QPushButton::clicked, this, &TRuleScreen::Save);
    connect(m_cancel, &QPushButton::clicked, this, &TRuleScreen::Cancel);
    BindEditKeys(m_panel, m_save, m_cancel);

    auto *gridButtons = new QHBoxLayout;
    for (QPushButton *b : {add, modify, remove})
        gridButtons->addWidget(b);
    gridButtons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(gridButtons);
    left->addWidget(m_grid, 1);

    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch(1);
    panelButtons->addWidget(m_save);
    panelButtons->addWidget(m_cancel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(editors);
    panelLayout->addWidget(m_default);
    panelLayout->addStretch(1);
    panelLayout->addLayout(panelButtons);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_panel, 1);
    // gridColumns is virtual; calling it here rather than in the base constructor reaches the
    // subclass's columns.
    m_model->setColumns(gridColumns());
}

void TRuleScreen::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    // Setup runs only on the first show; later shows keep the grid, selection and panel as they
    // were.
    if (m_prepared)
        return;
    m_prepared = true;
    G_TranslateForm(this);
    prepareScreen();
    reopen();
    // The panel is disabled before loadRow(0), so isEditing is false there and the default box
    // comes out disabled.
    setPanelEnabled(false);
    if (m_model->rowCount() > 0)
        loadRow(0);
}

void TRuleScreen::reopen()
{
    const DbResult listed = m_model->load(rules().select());
    if (!listed)
        MessageBox::notice(this, listed.message());
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

int TRuleScreen::currentRow() const
{
    const int row = m_grid->currentIndex().row();
    // With no current index the row falls back to 0, even on an empty grid; currentRule checks
    // rowCount for that case.
    return row >= 0 ? row : 0;
}

QSqlRecord TRuleScreen::currentRule() const
{
    return m_model->rowCount() > 0 ? m_model->rowRecord(currentRow()) : QSqlRecord();
}

bool TRuleScreen::isEditing() const
{
    return m_cancel->isEnabled();
}

void TRuleScreen::setPanelEnabled(bool enabled)
{
    G_EnableControls(m_panel, enabled);
}

void TRuleScreen::loadRow(int row)
{
    // Any row out of range, including every row of an empty grid, is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    const QSqlRecord rule = m_model->rowRecord(row);
    loadEditors(rule);
    const bool isDefault = rule.value(QStringLiteral("DefaultRules")).toInt() == 1;
    m_default->setChecked(isDefault);
    // A default rule stops being the default only when another one becomes it.
    m_default->setEnabled(!isDefault && isEditing());
}

void TRuleScreen::RowClicked(int row)
{
    // Cancelling first makes loadRow see a non-editing panel and disable the default box.
    if (isEditing())
        Cancel();
    loadRow(row);
}

void TRuleScreen::Add()
{
    setPanelEnabled(true);
    m_name->clear();
    m_default->setEnabled(true);
    // Save will insert a new rule (id -1). The other editors keep the last loaded row's values;
    // only the name is cleared.
    m_adding = true;
    updateDependentEditors();
    FocusFirstField(m_panel);
}

void TRuleScreen::Modify()
{
    setPanelEnabled(true);
    loadRow(currentRow());
    // loadRow already ran with the panel enabled; this keeps the same rule that only a non-default
    // rule can be made default.
    m_default->setEnabled(!m_default->isChecked());
    updateDependentEditors();
    m_adding = false;
    afterModifyStarted();
    FocusFirstField(m_panel);
}

void TRuleScreen::Save()
{
    // An empty name stops the save before any database work.
    if (m_name->text().isEmpty()) {
        MessageBox::notice(this, G_Msg(19));
        return;
    }
    // Adding passes -1; modifying passes the current row's ID. save receives &savedId, and the
    // loop below looks the rule up by that value.
    const qint64 id = m_adding ? -1 : currentRule().value(QStringLiteral("ID")).toLongLong();
    qint64 savedId = id;
    const DbResult saved = rules().save(id, editorValues(), m_default->isChecked(), &savedId);
    if (!saved) {
        MessageBox::notice(this, saved.message());
        return;
    }
    reopen();
    // Cancel disables the panel, so the loadRow below shows the stored rule in browse state.
    Cancel();
    // The panel shows the rule as stored, not the editors' leftovers.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // If no row matches savedId, the grid stays on row 0 as set by reopen.
        if (m_model->field(row, QStringLiteral("ID")).toLongLong() == savedId) {
            loadRow(row);
            break;
        }
    }
    // The shift lists are reloaded and the Employee section discarded only after a successful
    // save; a reload failure only shows a notice and the save stands.
    if (const DbResult loaded = G_LoadShifts(); !loaded)
        MessageBox::notice(this, loaded.message());
    DiscardSections(SectionFlag::Employee);
}

void TRuleScreen::Cancel()
{
    m_name->clear();
    setPanelEnabled(false);
}

void TRuleScreen::Delete()
{
    if (m_model->rowCount() == 0)
        return;
    // The last remaining rule cannot be deleted; a notice explains and nothing changes.
    if (m_model->rowCount() == 1) {
        MessageBox::notice(this, G_ScreenText(ScreenText::LastRuleStays));
        return;
    }
    if (!MessageBox::confirm(this, G_Msg(2)))
        return;
    // Only the current row is removed, even when several rows are selected in the
    // extended-selection grid.
    const DbResult removed = rules().remove(currentRule().value(QStringLiteral("ID")).toLongLong());
    if (!removed) {
        MessageBox::notice(this, removed.message());
        return;
    }
    reopen();
    if (const DbResult loaded = G_LoadShifts(); !loaded)
        MessageBox::notice(this, loaded.message());
    if (m_model->rowCount() > 0)
        loadRow(0);
    DiscardSections(SectionFlag::Employee);
}

Rules TRuleScreen::rules() const
{
    // A fresh Rules value on each call, over DM's con1 connection and this screen's rule kind.
    return Rules(DM->con1(), m_kind);
}
