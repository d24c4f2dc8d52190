#pragma once

#include <QImage>
#include <QWidget>

// The scanner's last picture, drawn at its own size in the middle of the widget.
class FingerPicture : public QWidget
{
    Q_OBJECT

public:
    explicit FingerPicture(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
