#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Changes the operator's name and password, and switches the start-up login off or on.
class TfrmPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPassword(QWidget *parent = nullptr);

    // edt1 name, edt2 old password, edt3 new password, edt4 confirmation.
    QLineEdit *edit(int n) const { return m_edits.at(n - 1); }
    QCheckBox *disableBox() const { return m_disable; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void disableToggled(bool ticked);
    void saveClicked();

    std::array<QLineEdit *, 4> m_edits{};
    QCheckBox *m_disable;
    QPushButton *m_save;
    QLabel *m_notice;
};
