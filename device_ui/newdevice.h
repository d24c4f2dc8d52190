#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QWidget;
class TFrmGuideMode;

// Adds or edits a terminal (a FingerClient row).
class TfrmNewDevice : public QDialog
{
    Q_OBJECT

public:
    // `section` is told when the terminal list changed.
    explicit TfrmNewDevice(TFrmGuideMode *section, QWidget *parent = nullptr);

    // Edits the terminal with this ID (a negative ID starts from empty fields); returns
    // whether it was saved.
    bool editDevice(int id);
    // Fills the fields for a LAN terminal, for the add step or for showing in add mode.
    void fillForLan(const QString &number, const QString &name, const QString &ip, const QString &port);
    // Add mode, shown to the operator.
    bool showToAdd();
    // The add step without showing the dialog.
    bool addWithoutShowing();

    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *ipEdit() const { return m_ip; }
    QLineEdit *portEdit() const { return m_port; }
    QRadioButton *usbButton() const { return m_usb; }
    QRadioButton *lanButton() const { return m_lan; }
    bool saved() const { return m_saved; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void linkChanged();
    void okClicked();
    // Adds or changes the terminal; false after telling the operator why not.
    bool store();
    int linkMode() const;

    TFrmGuideMode *m_section;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QRadioButton *m_usb;
    QRadioButton *m_lan;
    QRadioButton *m_serverLan;
    QWidget *m_lanPanel;
    QLineEdit *m_ip;
    QLineEdit *m_port;
    bool m_editing = false;
    int m_id = -1;
    bool m_saved = false;
};
