/*
 * Installs itself as an application-wide event filter for as long as it lives, swallowing user
 * input aimed at any widget except the open widget and its descendants, and refusing every window
 * close. The destructor removes the filter, which restores normal input.
 */
#include "inputgate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

InputGate::InputGate(QWidget *open)
    : m_open(open)
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputGate::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        // Windows pass their input on to widgets, which are decided here.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        // If the open widget has been destroyed the QPointer becomes null, and then input to every
        // widget is blocked.
        return !(m_open && (widget == m_open || m_open->isAncestorOf(widget)));
    }
    case QEvent::Close:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow()) {
            // The close event is both ignored and filtered out, so the window stays open.
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
