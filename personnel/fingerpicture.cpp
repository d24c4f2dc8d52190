/*
 * Shows one image unscaled and centred on white; the widget asks for the image's size, or 200 x
 * 260, the scanner canvas size, before any image arrives.
 */
#include "fingerpicture.h"

#include <QPainter>

FingerPicture::FingerPicture(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FingerPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

QSize FingerPicture::sizeHint() const
{
    return m_picture.isNull() ? QSize(200, 260) : m_picture.size();
}

void FingerPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        painter.drawImage(QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2), m_picture);
}
