#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

// What a terminal says about itself: its counters, type, firmware and serial number.
class TFrmUnitInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUnitInfo(QWidget *parent = nullptr);

    // Shows the dialog for the terminal with this ID; false when there is none.
    bool showFor(int id);
    // Asks the terminal again.
    void retrieve();

    enum Field { Employees, Fingerprints, Passwords, Cards, NewRecords, Records, TerminalType, Firmware, SerialNumber, FieldCount };
    QLineEdit *field(Field f) const { return m_fields.at(f); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_id = -1;
    std::array<QLineEdit *, FieldCount> m_fields{};
    QLabel *m_sid;
};
