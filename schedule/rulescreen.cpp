#include "rulescreen.h"

#include "dm.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "sectionhost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

TRuleScreen::TRuleScreen(const QString &table, const QString &panelTitle, SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_name(new QLineEdit(this))
    , m_default(new QCheckBox(QStringLiteral("Default Rules"), this))
    , m_table(table)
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
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { RowClicked(index.row()); });
}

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
    m_model->setColumns(gridColumns());
}

void TRuleScreen::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    G_TranslateForm(this);
    prepareScreen();
    reopen();
    setPanelEnabled(false);
    if (m_model->rowCount() > 0)
        loadRow(0);
}

void TRuleScreen::reopen()
{
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("select * from ") + m_table);
    q.exec();
    m_model->load(std::move(q));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

int TRuleScreen::currentRow() const
{
    const int row = m_grid->currentIndex().row();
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
    if (isEditing())
        Cancel();
    loadRow(row);
}

void TRuleScreen::Add()
{
    setPanelEnabled(true);
    m_name->clear();
    m_default->setEnabled(true);
    m_adding = true;
    updateDependentEditors();
}

void TRuleScreen::Modify()
{
    setPanelEnabled(true);
    loadRow(currentRow());
    m_default->setEnabled(!m_default->isChecked());
    updateDependentEditors();
    m_adding = false;
    afterModifyStarted();
}

void TRuleScreen::Save()
{
    if (m_name->text().isEmpty()) {
        MessageBox::notice(this, G_Msg(19));
        return;
    }
    const QVariantMap values = editorValues();
    QSqlQuery q(DM->con1());
    if (m_adding) {
        QStringList names;
        QStringList holders;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << it.key();
            holders << QLatin1Char(':') + it.key();
        }
        q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
    } else {
        QStringList sets;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            sets << it.key() + QStringLiteral("=:") + it.key();
        q.prepare(QStringLiteral("update %1 set %2 where ID = :ID").arg(m_table, sets.join(QLatin1Char(','))));
        q.bindValue(QStringLiteral(":ID"), currentRule().value(QStringLiteral("ID")));
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        MessageBox::notice(this, q.lastError().text());
        return;
    }
    const qint64 id = m_adding ? q.lastInsertId().toLongLong() : currentRule().value(QStringLiteral("ID")).toLongLong();
    if (m_default->isChecked())
        MakeDefault(m_table, id);
    reopen();
    Cancel();
    G_LoadShifts();
    DiscardSections(SectionFlag::Employee);
}

void TRuleScreen::Cancel()
{
    m_name->clear();
    setPanelEnabled(false);
}

void TRuleScreen::Delete()
{
    if (m_model->rowCount() <= 1)
        return;
    if (!MessageBox::confirm(this, G_Msg(2)))
        return;
    const qint64 deleted = currentRule().value(QStringLiteral("ID")).toLongLong();
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("delete from %1 where ID = :ID").arg(m_table));
    q.bindValue(0, deleted);
    q.exec();
    reopen();
    MakeDefault(m_table, currentRule().value(QStringLiteral("ID")).toLongLong());
    reopen();
    G_LoadShifts();
    if (!G_ShiftList.isEmpty()) {
        q.prepare(QStringLiteral("update userinfo set classid = :newid where classid = :oldid"));
        q.bindValue(0, G_ShiftList.value(0).toLongLong());
        q.bindValue(1, deleted);
        q.exec();
    }
    if (m_model->rowCount() > 0)
        loadRow(0);
    DiscardSections(SectionFlag::Employee);
}

bool TRuleScreen::MakeDefault(const QString &table, qint64 id)
{
    QSqlQuery q(DM->con1());
    if (!q.exec(QStringLiteral("update %1 set DefaultRules = 0").arg(table)))
        return false;
    q.prepare(QStringLiteral("update %1 set DefaultRules = 1 where id = :id").arg(table));
    q.bindValue(0, id);
    return q.exec();
}
