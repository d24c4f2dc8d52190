#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;
class QPushButton;

// The operator login shown at start-up; it ends with OK only for a known name and password.
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_login; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loginClicked();

    QLineEdit *m_name;
    QLineEdit *m_password;
    QPushButton *m_login;
    QPushButton *m_cancel;
    QLabel *m_notice;
};
