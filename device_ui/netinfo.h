#pragma once

#include "terminaldialog.h"

class QLineEdit;

// Reads and writes a terminal's network block (IP address, mask, gateway, MAC, server, port).
class TFrmNetInfo : public TerminalDialog
{
    Q_OBJECT

public:
    explicit TFrmNetInfo(QWidget *parent = nullptr);

    // Asks the terminal for its block again.
    void retrieve();
    // Writes the edits into the terminal.
    void applySetting();

    QLineEdit *ipEdit() const { return m_ip; }
    QLineEdit *gatewayEdit() const { return m_gateway; }
    QLineEdit *maskEdit() const { return m_mask; }
    QLineEdit *macEdit() const { return m_mac; }
    QLineEdit *serverEdit() const { return m_server; }
    QLineEdit *portEdit() const { return m_port; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    bool blockFromEdits(QByteArray &block, QString *bad) const;

    QLineEdit *m_ip;
    QLineEdit *m_gateway;
    QLineEdit *m_mask;
    QLineEdit *m_mac;
    QLineEdit *m_server;
    QLineEdit *m_port;
};
