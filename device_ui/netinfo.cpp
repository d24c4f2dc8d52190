/*
 * Shows and edits a terminal's network block. Showing the dialog translates it and calls load,
 * which reads the block while the terminal is marked busy and spreads its fields over the edits.
 * retrieve clears the fetched flag before calling load. applySetting copies the held block, lets
 * blockFromEdits overwrite the edited fields, and sends it only when all of them parse.
 */
#include "netinfo.h"

#include "bytefields.h"
#include "dmdevice.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "terminalbusy.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmNetInfo::TFrmNetInfo(QWidget *parent)
    : TerminalDialog(parent)
{
    setObjectName(QStringLiteral("FrmNetInfo"));
    setWindowTitle(QStringLiteral("IP configuration"));
    auto *form = new QFormLayout;
    auto add = [this, form](const char *editName, const char *labelName, const char *caption, int length) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setMaxLength(length);
        form->addRow(label, edit);
        return edit;
    };
    m_ip = add("Edit1", "lbl1", "IP address", 15);
    m_gateway = add("Edit2", "lbl2", "Default gateway", 15);
    m_mask = add("Edit3", "lbl3", "Sub mask", 15);
    m_mac = add("Edit4", "lbl4", "MAC address", 17);
    m_server = add("Edit5", "lbl5", "Server IP address", 15);
    m_port = add("edt1", "lbl6", "Port", 15);
    auto *get = new QPushButton(QStringLiteral("Retrieve"), this);
    get->setObjectName(QStringLiteral("btnS_Get"));
    auto *set = new QPushButton(QStringLiteral("Setting"), this);
    set->setObjectName(QStringLiteral("S_OK"));
    auto *exit = new QPushButton(QStringLiteral("Cancel"), this);
    exit->setObjectName(QStringLiteral("S_Exit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(get);
    buttons->addWidget(set);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(get, &QPushButton::clicked, this, &TFrmNetInfo::retrieve);
    connect(set, &QPushButton::clicked, this, &TFrmNetInfo::applySetting);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmNetInfo::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    QDialog::showEvent(event);
    load();
}

void TFrmNetInfo::retrieve()
{
    // Clearing net.fetched before load makes load ask the terminal again instead of keeping the
    // block already held.
    if (TDeviceInfo *terminal = device())
        terminal->net.fetched = false;
    load();
}

void TFrmNetInfo::load()
{
    TDeviceInfo *device = openDevice();
    if (!device)
        return;
    bool read = false;
    {
        // The braces limit TerminalBusy to the read itself, so the busy state ends before the
        // edits are filled. After a failed read, or with no open device, the edits keep their
        // previous text.
        const TerminalBusy busy;
        read = DMdevice->GetNetPara(device);
    }
    if (!read)
        return;
    const QByteArray &block = device->net.bytes;
    // Offsets are IP 0-3, mask 4-7, MAC 8-13, gateway 14-17 and server 18-21, with the port
    // big-endian in 23-24. For example, bytes 0x13 0x8A give port 5002.
    m_ip->setText(G_BytesToText(block, 0, 4, 3));
    m_mask->setText(G_BytesToText(block, 4, 4, 3));
    m_mac->setText(G_BytesToText(block, 8, 6, 2));
    m_gateway->setText(G_BytesToText(block, 14, 4, 3));
    m_server->setText(G_BytesToText(block, 18, 4, 3));
    m_port->setText(QString::number(G_GetBigEndian(block, 23, 2)));
}

bool TFrmNetInfo::blockFromEdits(QByteArray &block, QString *bad) const
{
    const struct
    {
        QLineEdit *edit;
        int at;
        int count;
        int kind;
    } fields[] = {{m_ip, 0, 4, 1}, {m_gateway, 14, 4, 1}, {m_mask, 4, 4, 1}, {m_server, 18, 4, 1}, {m_mac, 8, 6, 2}};
    // The first field that fails to convert, or converts to a different byte count, is reported
    // and stops the loop. Fields before it are already written into block.
    for (const auto &f : fields) {
        QByteArray bytes;
        const QString text = f.edit->text().trimmed();
        if (G_TextToBytes(text, bytes, 0, f.kind) != 0 || bytes.size() != f.count) {
            *bad = text;
            return false;
        }
        block.replace(f.at, f.count, bytes);
    }
    bool ok = false;
    const uint port = m_port->text().trimmed().toUInt(&ok);
    // The port must parse as an unsigned integer no greater than 65535 to fit two bytes. For
    // example, 70000 is rejected.
    if (!ok || port > 0xFFFF) {
        *bad = m_port->text();
        return false;
    }
    G_PutBigEndian(block, 23, 2, port);
    return true;
}

void TFrmNetInfo::applySetting()
{
    TDeviceInfo *device = this->device();
    if (!device)
        return;
    // Bytes 22, 25 and 26 are sent back as the terminal last reported them.
    QByteArray block = device->net.bytes.size() == 27 ? device->net.bytes : QByteArray(27, '\0');
    // When the held block is not 27 bytes long, a zeroed block is used instead, so bytes 22, 25
    // and 26 are sent as zero.
    QString bad;
    if (!blockFromEdits(block, &bad)) {
        MessageBox::notice(this, QStringLiteral("'%1' is not a valid value").arg(bad));
        return;
    }
    // The edited block is kept in the device record before opening it, so it stays there even if
    // opening or sending fails.
    device->net.bytes = block;
    if (!openDevice())
        return;
    bool set = false;
    {
        const TerminalBusy busy;
        set = DMdevice->SetNetPara(device);
    }
    if (set)
        MessageBox::notice(this, G_List(10).value(1) + QLatin1Char(':') + G_Msg(20));
}
