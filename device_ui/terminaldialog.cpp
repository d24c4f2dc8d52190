/*
 * Looks the terminal up by its stored ID each time it is needed, so a terminal removed from the
 * list yields nullptr. Opens the terminal's link under a busy cursor.
 */
#include "terminaldialog.h"

#include "devicetexts.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "terminalbusy.h"

bool TerminalDialog::showFor(int id)
{
    if (!G_FindDevice(QString::number(id), FindById))
        return false;
    m_id = id;
    exec();
    return true;
}

TDeviceInfo *TerminalDialog::device() const
{
    return G_FindDevice(QString::number(m_id), FindById);
}

TDeviceInfo *TerminalDialog::openDevice()
{
    TDeviceInfo *terminal = device();
    if (!terminal || !DMdevice)
        return nullptr;
    bool opened = false;
    {
        // The busy scope covers only the open, so the cursor is back to normal before any failure
        // message appears.
        const TerminalBusy busy;
        opened = DMdevice->OpenComm(terminal);
    }
    if (!opened) {
        const QString why = G_DeviceFailureText(*terminal);
        // The message is the name, a space and G_Msg(1), followed by the failure text in
        // parentheses when there is one.
        MessageBox::notice(this, terminal->set.name + QLatin1Char(' ') + G_Msg(1) + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
        return nullptr;
    }
    return terminal;
}
