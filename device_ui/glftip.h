#pragma once

#include <QWidget>

class QLabel;

// The tip window of the device tiles: a small borderless panel with one centred text.
class TGlfTipFrm : public QWidget
{
    Q_OBJECT

public:
    explicit TGlfTipFrm(QWidget *parent = nullptr);
    void setHintText(const QString &text);
    QString hintText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
};
