/*
 * Builds the settings dialog: four labelled drop-down lists and a Save button in a grid, with a
 * notice below them. Each time the dialog is shown, it translates itself and refills the lists
 * from the language list and the stored settings. On save it asks for confirmation. When the
 * salary type changed, it first gives the employees the default rule of the new type, then writes
 * all four settings. The dialog is accepted only when every write succeeded.
 */
#include "settingdialog.h"

#include "admintexts.h"
#include "dm.h"
#include "employees.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name set here is what list(n) documents and what form translation goes by.
QComboBox *choiceList(const char *name, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setMinimumWidth(220);
    return list;
}

// An index outside the entries selects nothing: a stored 5 with three entries gives -1, which
// chosen then turns back into the stored value on save.
void fill(QComboBox *list, const QStringList &entries, int selected)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(selected >= 0 && selected < entries.size() ? selected : -1);
}

// The chosen index; the stored value when nothing is chosen (the stored one was out of
// range), so a save never writes an index that selects nothing.
int chosen(const QComboBox *list, SettingKey key)
{
    return list->currentIndex() >= 0 ? list->currentIndex() : G_ReadSettingInteger(key);
}

} // namespace

TfrmSetting::TfrmSetting(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("Setting"));
    resize(521, 345);

    // Object names cbb1 to cbb4 are not in visual order: the date formats (cbb3) sit in the second
    // row and the salary types (cbb2) in the third.
    m_languages = choiceList("cbb1", this);
    m_dateFormats = choiceList("cbb3", this);
    m_salaryTypes = choiceList("cbb2", this);
    m_weekStarts = choiceList("cbb4", this);
    static const char *const captions[] = {"Language", "DateFormat", "Salary Type", "Start Day"};
    QComboBox *const lists[] = {m_languages, m_dateFormats, m_salaryTypes, m_weekStarts};
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    // Labels lbl1 to lbl4 follow the row order. Each is the buddy of its list, so its mnemonic
    // focuses that list.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setObjectName(QStringLiteral("lbl%1").arg(i + 1));
        label->setBuddy(lists[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(lists[i], i, 1);
    }
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setAutoDefault(false);
    m_save->setDefault(true); // Enter saves from any list, Escape closes
    grid->addWidget(m_save, 4, 1, Qt::AlignRight);

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 12);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(m_notice);

    connect(m_save, &QPushButton::clicked, this, &TfrmSetting::saveClicked);
}

// Any n other than 1, 2 or 3 returns the week-start list.
QComboBox *TfrmSetting::list(int n) const
{
    switch (n) {
    case 1:
        return m_languages;
    case 2:
        return m_salaryTypes;
    case 3:
        return m_dateFormats;
    default:
        return m_weekStarts;
    }
}

void TfrmSetting::showEvent(QShowEvent *event)
{
    // Translation runs before the lists are filled, so the notice and the filled entries are set
    // after it.
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    m_languages->clear();
    m_languages->addItems(G_LanguageList);
    // A language not in G_LanguageList gives index -1 and leaves the list without a selection.
    m_languages->setCurrentIndex(G_LanguageList.indexOf(G_Language));
    fill(m_salaryTypes, G_List(2), G_ReadSettingInteger(SettingKey::SalarType));
    fill(m_dateFormats, G_DateFormatList, G_ReadSettingInteger(SettingKey::DateFormat));
    fill(m_weekStarts, G_List(9), G_ReadSettingInteger(SettingKey::WeekStart));
    QDialog::showEvent(event);
}

void TfrmSetting::saveClicked()
{
    if (!MessageBox::confirm(this, G_Msg(0)))
        return;
    const int salaryType = chosen(m_salaryTypes, SettingKey::SalarType);
    // Compared against G_SalaryType, the value in force in this run, not the stored setting.
    if (salaryType != G_SalaryType) {
        if (!MessageBox::confirm(this, G_Msg(31)))
            return;
        // The employees first: when the database refuses, the settings stay as they were.
        if (const DbResult assigned = Employees(DM->con1()).assignDefaultRule(salaryType); !assigned) {
            MessageBox::notice(this, assigned.message());
            return;
        }
    }
    // The && stops at the first failed write. Settings written before it keep their new values.
    const bool written = G_WriteSetting(SettingKey::Language, m_languages->currentText())
        && G_WriteSetting(SettingKey::DateFormat, chosen(m_dateFormats, SettingKey::DateFormat))
        && G_WriteSetting(SettingKey::SalarType, salaryType)
        && G_WriteSetting(SettingKey::WeekStart, chosen(m_weekStarts, SettingKey::WeekStart));
    if (!written) {
        MessageBox::notice(this, G_AdminText(AdminText::SettingsNotWritten).arg(G_IniPath()));
        return;
    }
    // Reached only after every write succeeded, so accepting always means all four settings are
    // stored.
    accept();
}
