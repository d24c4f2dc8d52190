#include "fingerfield.h"

#include <QAction>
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
