#pragma once

#include <QDialog>

struct TDeviceInfo;

// A dialog about one terminal of the list, shown for the terminal's row ID.
class TerminalDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // Shows the dialog for the terminal with this ID; false when there is none.
    bool showFor(int id);

protected:
    // The terminal, or nullptr when the list no longer has it.
    TDeviceInfo *device() const;
    // The terminal with its link open, or nullptr after telling the operator it is not connected.
    TDeviceInfo *openDevice();

private:
    int m_id = -1;
};
