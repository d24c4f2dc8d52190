/*
 * Turns a read-only line edit into a trigger for the fingerprint panel, with one signal,
 * openRequested, fired by the trailing button, a left click, or an unmodified Return, Enter or
 * Space.
 */
#include "fingerfield.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

FingerField::FingerField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    m_button = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    connect(m_button, &QAction::triggered, this, &FingerField::openRequested);
}

void FingerField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit openRequested();
}

void FingerField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is masked out so keypad Enter also counts; the key is consumed and never
    // reaches the line edit.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit openRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
