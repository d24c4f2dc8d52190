/*
 * Dialog that adds or edits a terminal row. editDevice and showToAdd set the mode and run the
 * dialog modally, returning m_saved. addWithoutShowing stores whatever the fields hold, for
 * instance after fillForLan, without showing anything. OK checks the required fields. store then
 * parses number and port, checks the port range for Lan, and adds or updates the row. On success
 * the section is told through DevicesChanged. The IP and port edits are enabled only while Lan is
 * chosen.
 */
#include "newdevice.h"

#include "dm.h"
#include "formtranslator.h"
#include "globallists.h"
#include "guidemode.h"
#include "language.h"
#include "messagebox.h"
#include "screentexts.h"
#include "terminals.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString defaultIp = QStringLiteral("192.168.1.100");
const QString defaultPort = QStringLiteral("5010");
} // namespace

TfrmNewDevice::TfrmNewDevice(TFrmGuideMode *section, QWidget *parent)
    : QDialog(parent)
    , m_section(section)
{
    setObjectName(QStringLiteral("frmNewDevice"));
    setWindowTitle(QStringLiteral("Device"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("edtE_Number"));
    m_number->setMaxLength(8);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtE_Name"));
    m_usb = new QRadioButton(QStringLiteral("USB"), this);
    m_usb->setObjectName(QStringLiteral("rbRB1"));
    m_usb->setChecked(true);
    m_lan = new QRadioButton(QStringLiteral("Lan"), this);
    m_lan->setObjectName(QStringLiteral("rbRB2"));
    m_serverLan = new QRadioButton(QStringLiteral("Server Lan"), this);
    m_serverLan->setObjectName(QStringLiteral("rb1"));
    m_serverLan->hide(); // terminals that call the PC are not offered

    m_lanPanel = new QWidget(this);
    m_ip = new QLineEdit(defaultIp, m_lanPanel);
    m_ip->setObjectName(QStringLiteral("edtE_IP"));
    m_ip->setMaxLength(50);
    m_port = new QLineEdit(defaultPort, m_lanPanel);
    m_port->setObjectName(QStringLiteral("edt1"));
    m_port->setMaxLength(50);
    auto *lanForm = new QFormLayout(m_lanPanel);
    lanForm->setContentsMargins(0, 0, 0, 0);
    auto *ipLabel = new QLabel(QStringLiteral("IP:"), m_lanPanel);
    ipLabel->setObjectName(QStringLiteral("lblIP"));
    auto *portLabel = new QLabel(QStringLiteral("Port:"), m_lanPanel);
    portLabel->setObjectName(QStringLiteral("lblPort"));
    lanForm->addRow(ipLabel, m_ip);
    lanForm->addRow(portLabel, m_port);

    auto *links = new QHBoxLayout;
    links->addWidget(m_usb);
    links->addWidget(m_lan);
    links->addWidget(m_serverLan);
    links->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(label("lblNumber", "Terminal NO"), m_number);
    form->addRow(label("lblName", "Terminal Name"), m_name);
    form->addRow(links);
    form->addRow(m_lanPanel);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnS_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnS_Exit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // All three buttons report toggles, so the Lan panel's enabled state follows every change of
    // link.
    for (QRadioButton *button : {m_usb, m_lan, m_serverLan})
        connect(button, &QRadioButton::toggled, this, &TfrmNewDevice::linkChanged);
    connect(ok, &QPushButton::clicked, this, &TfrmNewDevice::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNewDevice::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // m_saved is reset on each showing, so editDevice and showToAdd return true only when this run
    // stored the row.
    m_saved = false;
    linkChanged();
    // Emptied edits get their defaults back. For example, editDevice clears the IP for an unknown
    // terminal, and the default address reappears here.
    if (m_ip->text().trimmed().isEmpty())
        m_ip->setText(defaultIp);
    if (m_port->text().trimmed().isEmpty())
        m_port->setText(defaultPort);
    QDialog::showEvent(event);
}

void TfrmNewDevice::linkChanged()
{
    G_EnableControls(m_lanPanel, m_lan->isChecked());
}

int TfrmNewDevice::linkMode() const
{
    // The mode code is 0 for USB, 2 for Server Lan and 1 otherwise, which means Lan.
    return m_usb->isChecked() ? 0 : m_serverLan->isChecked() ? 2 : 1;
}

bool TfrmNewDevice::editDevice(int id)
{
    m_editing = true;
    m_id = id;
    // A negative id, or one not found, clears number, name and IP and picks Lan. The port edit
    // keeps its last text.
    const TDeviceInfo *device = id < 0 ? nullptr : G_FindDevice(QString::number(id), FindById);
    if (!device) {
        m_number->clear();
        m_name->clear();
        m_ip->clear();
        m_lan->setChecked(true);
    } else {
        // Any stored linkMode other than 0 is shown as Lan.
        m_number->setText(QString::number(device->set.deviceNumber));
        m_name->setText(device->set.name);
        m_ip->setText(device->set.ipAddress);
        m_port->setText(QString::number(device->set.port));
        (device->set.linkMode != 0 ? m_lan : m_usb)->setChecked(true);
    }
    exec();
    return m_saved;
}

void TfrmNewDevice::fillForLan(const QString &number, const QString &name, const QString &ip, const QString &port)
{
    m_number->setText(number);
    m_name->setText(name);
    m_ip->setText(ip);
    m_port->setText(port);
    m_lan->setChecked(true);
}

bool TfrmNewDevice::showToAdd()
{
    m_editing = false;
    m_id = -1;
    exec();
    return m_saved;
}

bool TfrmNewDevice::addWithoutShowing()
{
    m_editing = false;
    m_id = -1;
    // store shows its own error boxes even though the dialog is not shown here.
    m_saved = store();
    if (m_saved && m_section)
        m_section->DevicesChanged();
    return m_saved;
}

void TfrmNewDevice::okClicked()
{
    const bool lan = m_lan->isChecked();
    // Number and name are always required, and IP and port only for Lan. A USB row with an empty
    // port passes here but then fails store's integer check.
    if (m_number->text().trimmed().isEmpty() || m_name->text().trimmed().isEmpty()
        || (lan && (m_ip->text().trimmed().isEmpty() || m_port->text().trimmed().isEmpty()))) {
        MessageBox::notice(this, G_Msg(19));
        return;
    }
    if (!store())
        return;
    m_saved = true;
    if (m_section)
        m_section->DevicesChanged();
    accept();
}

bool TfrmNewDevice::store()
{
    bool portOk = false;
    const int port = m_port->text().trimmed().toInt(&portOk);
    bool numberOk = false;
    const int number = m_number->text().trimmed().toInt(&numberOk);
    // When both values fail, the message quotes the number's text.
    if (!portOk || !numberOk) {
        MessageBox::notice(this, QStringLiteral("'%1' is not a valid integer value").arg(!numberOk ? m_number->text() : m_port->text()));
        return false;
    }
    // The 1..65535 range applies only to Lan. A USB row stores whatever integer the port edit
    // holds, such as the default 5010.
    if (m_lan->isChecked() && (port < 1 || port > 65535)) {
        MessageBox::notice(this, G_ScreenText(ScreenText::TerminalPortRange));
        return false;
    }
    TerminalRow terminal;
    terminal.id = m_id;
    terminal.number = number;
    terminal.name = m_name->text().trimmed();
    terminal.port = port;
    terminal.linkMode = linkMode();
    terminal.ipAddress = m_ip->text().trimmed();
    Terminals terminals(DM->con1());
    // update is used when editing and add otherwise. When adding, m_id is -1.
    const DbResult stored = m_editing ? terminals.update(terminal) : terminals.add(terminal);
    if (stored)
        return true;
    MessageBox::notice(this, stored.isDuplicateKey() ? G_Msg(18) : stored.message());
    // Focus moves only when the dialog is visible, since addWithoutShowing calls store without it.
    if (stored.isDuplicateKey() && isVisible())
        m_number->setFocus();
    return false;
}
