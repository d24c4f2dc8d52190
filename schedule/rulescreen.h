#pragma once

#include "guidemode.h"
#include "querygridmodel.h"
#include "rules.h"

#include <QSqlRecord>
#include <QVariantMap>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

/**
 * What the two rule screens share: the grid of the rule table, the editing panel with
 * add / modify / save / cancel / delete, and the default-rule statements. A subclass
 * supplies the table, its grid columns and its editors.
 */
class TRuleScreen : public TFrmGuideMode
{
    Q_OBJECT

public:
    void Add();
    void Modify();
    void Save();
    void Cancel();
    void Delete();
    // Loads a grid row into the editors (cancelling an edit first).
    void RowClicked(int row);

    QTableView *grid() const { return m_grid; }
    QueryGridModel *model() const { return m_model; }
    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *defaultBox() const { return m_default; }
    QGroupBox *panel() const { return m_panel; }
    bool isEditing() const;

protected:
    TRuleScreen(RuleKind kind, const QString &panelTitle, SectionHost *host, QWidget *parent);

    // The subclass builds its editors into the panel's form layout, then calls finishLayout.
    void finishLayout(QLayout *editors);
    void showEvent(QShowEvent *event) override;

    virtual QList<QueryGridModel::Column> gridColumns() const = 0;
    virtual void loadEditors(const QSqlRecord &rule) = 0;
    // Column name -> value of every column the editors write.
    virtual QVariantMap editorValues() const = 0;
    virtual void updateDependentEditors() = 0;
    virtual void prepareScreen() {}
    virtual void afterModifyStarted() {}

    void reopen();
    QSqlRecord currentRule() const;
    int currentRow() const;

    QLineEdit *m_name;
    QCheckBox *m_default;

private:
    void loadRow(int row);
    void setPanelEnabled(bool enabled);
    Rules rules() const;

    RuleKind m_kind;
    QGroupBox *m_panel;
    QTableView *m_grid;
    QueryGridModel *m_model;
    QPushButton *m_save;
    QPushButton *m_cancel;
    bool m_adding = false;
    bool m_prepared = false;
};
