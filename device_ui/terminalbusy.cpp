/*
 * While an instance lives, the device layer's KeepAlive callback processes pending non-input
 * events and the cursor shows busy; destruction restores both.
 */
#include "terminalbusy.h"

#include "dmdevice.h"

#include <QApplication>

TerminalBusy::TerminalBusy()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (DMdevice) {
        m_previous = DMdevice->KeepAlive;
        DMdevice->KeepAlive = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    }
}

TerminalBusy::~TerminalBusy()
{
    if (DMdevice)
        DMdevice->KeepAlive = m_previous;
    QApplication::restoreOverrideCursor();
}
