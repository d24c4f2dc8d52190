/*
 * Dialog that renames the logged-in operator, changes the password or marks it disabled. Each
 * showing retranslates the form and refills it from G_UserName and the DisPassword setting. Save
 * checks the fields and passes them to Operators::change on DM's connection. It writes the
 * settings only when at least one account changed.
 */
#include "passworddialog.h"

#include "dm.h"
#include "formtranslator.h"
#include "language.h"
#include "messagebox.h"
#include "operators.h"
#include "settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassword::TfrmPassword(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));
    resize(522, 346);

    static const char *const captions[] = {"UserName", "Old password", "New password", "Confirm password"};
    auto *grid = new QGridLayout;
    // Row 0 holds the name in plain text; rows 1 to 3 echo as passwords.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setObjectName(QStringLiteral("lbl%1").arg(i + 1));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt%1").arg(i + 1));
        // No length limit: a name or password of any length is shown and kept whole.
        if (i > 0)
            edit->setEchoMode(QLineEdit::Password);
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        m_edits[i] = edit;
    }
    m_disable = new QCheckBox(QStringLiteral("Disable Password"), this);
    m_disable->setObjectName(QStringLiteral("chk1"));
    grid->addWidget(m_disable, 4, 1);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setDefault(true); // Enter saves, Escape closes
    grid->addWidget(m_save, 5, 1, Qt::AlignRight);

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(m_notice);

    connect(m_disable, &QCheckBox::toggled, this, &TfrmPassword::disableToggled);
    connect(m_save, &QPushButton::clicked, this, &TfrmPassword::saveClicked);
}

void TfrmPassword::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    for (QLineEdit *edit : m_edits)
        edit->clear();
    m_edits[0]->setText(G_UserName.trimmed());
    // setChecked emits toggled only when the state changes, so disableToggled is called directly
    // to set the fields either way.
    m_disable->setChecked(G_ReadSettingInteger(SettingKey::DisPassword) == 1);
    disableToggled(m_disable->isChecked());
    QDialog::showEvent(event);
}

void TfrmPassword::disableToggled(bool ticked)
{
    // While ticked, the new and confirmation fields are emptied and locked, so the equality check
    // in saveClicked passes.
    if (ticked) {
        m_edits[2]->clear();
        m_edits[3]->clear();
    }
    m_edits[2]->setEnabled(!ticked);
    m_edits[3]->setEnabled(!ticked);
}

void TfrmPassword::saveClicked()
{
    const QString name = m_edits[0]->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::notice(this, G_Msg(19));
        return;
    }
    if (m_edits[2]->text() != m_edits[3]->text()) {
        MessageBox::notice(this, G_Msg(26));
        return;
    }
    const bool disable = m_disable->isChecked();
    int changed = 0;
    // The account is looked up by G_UserName, not the edited name, and the trimmed confirmation
    // field supplies the new password.
    const DbResult saved = Operators(DM->con1()).change(G_UserName, m_edits[1]->text().trimmed(), name, m_edits[3]->text().trimmed(), disable, &changed);
    // A successful call that changed no row means nothing matched and shows G_Msg(5); a failed
    // call shows its own message.
    if (!saved || changed <= 0) {
        MessageBox::notice(this, saved ? G_Msg(5) : saved.message());
        return;
    }
    // Only with the box ticked is the new name stored as the start-up UserName; DisPassword is
    // written as 1 or 0 either way.
    if (disable) {
        G_WriteSetting(SettingKey::UserName, name);
        G_WriteSetting(SettingKey::DisPassword, 1);
    } else {
        G_WriteSetting(SettingKey::DisPassword, 0);
    }
    accept();
}
