#pragma once

#include "terminaldialog.h"

#include <array>

class QLabel;
class QLineEdit;

// What a terminal says about itself: its counters, type, firmware and serial number.
class TFrmUnitInfo : public TerminalDialog
{
    Q_OBJECT

public:
    explicit TFrmUnitInfo(QWidget *parent = nullptr);

    // Asks the terminal again.
    void retrieve();

    enum Field { Employees, Fingerprints, Passwords, Cards, NewRecords, Records, TerminalType, Firmware, SerialNumber, FieldCount };
    QLineEdit *field(Field f) const { return m_fields.at(f); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLineEdit *, FieldCount> m_fields{};
    QLabel *m_sid;
};
