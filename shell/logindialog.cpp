/*
 * Login dialog that checks a name and password against the operators through DM's first
 * connection. Every show translates the form, resets the result to Rejected, refills the name from
 * G_UserName and clears the password. Login accepts only when the check reports valid. Otherwise
 * it shows a message, or the database error when the check failed, and stays open. On success the
 * name goes into G_UserName and the settings.
 */
#include "logindialog.h"

#include "dm.h"
#include "formtranslator.h"
#include "language.h"
#include "messagebox.h"
#include "operators.h"
#include "pictures.h"
#include "settings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    resize(450, 244);

    auto *logo = new QLabel(this);
    logo->setPixmap(G_Picture(QStringLiteral("logo.png")));

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grp1"));
    auto *nameLabel = new QLabel(QStringLiteral("User Name"), group);
    nameLabel->setObjectName(QStringLiteral("lbl1"));
    auto *passwordLabel = new QLabel(QStringLiteral("Password"), group);
    passwordLabel->setObjectName(QStringLiteral("lbl2"));
    // The initial text is replaced by G_UserName on every show.
    m_name = new QLineEdit(QStringLiteral("Admin"), group);
    m_name->setObjectName(QStringLiteral("edt1"));
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("edt2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_login = new QPushButton(QStringLiteral("Login"), group);
    m_login->setObjectName(QStringLiteral("btn1"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), group);
    m_cancel->setObjectName(QStringLiteral("btn2"));
    // With no default button, Enter is handled only by the returnPressed connections below.
    for (QPushButton *button : {m_login, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    nameLabel->setBuddy(m_name);
    passwordLabel->setBuddy(m_password);

    auto *grid = new QGridLayout(group);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    layout->addWidget(group, 1);
    layout->addWidget(m_notice);

    // Tab order runs name, password, Login, Cancel, then back to name.
    setTabOrder(m_password, m_login);
    setTabOrder(m_login, m_cancel);
    setTabOrder(m_cancel, m_name);

    // Enter in the name moves to the password; Enter in the password clicks Login.
    connect(m_name, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, m_login, &QPushButton::click);
    connect(m_login, &QPushButton::clicked, this, &TfrmLogin::loginClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // A close without Login counts as Cancel, even after an earlier accepted showing.
    setResult(QDialog::Rejected);
    m_name->setText(G_UserName);
    m_password->clear();
    m_notice->setText(G_Msg(6));
    // The name is prefilled, so typing starts in the password.
    m_password->setFocus();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfrmLogin::loginClicked()
{
    bool valid = false;
    // The check uses trimmed texts, but the name is stored untrimmed on success.
    const DbResult checked = Operators(DM->con1()).verify(m_name->text().trimmed(), m_password->text().trimmed(), &valid);
    if (!valid) {
        // When the check ran but rejected the pair, a message shows; when the check itself failed,
        // its error shows.
        MessageBox::notice(this, checked ? G_Msg(5) : checked.message());
        return;
    }
    G_UserName = m_name->text();
    G_WriteSetting(SettingKey::UserName, G_UserName);
    accept();
}
