#pragma once

#include <QLineEdit>

class QAction;

// The read-only "FP" field: a click on it or on its button, or Return or Space while it has
// the focus (its button cannot take the focus), asks for the fingerprint panel.
class FingerField : public QLineEdit
{
    Q_OBJECT

public:
    explicit FingerField(QWidget *parent = nullptr);

    QAction *button() const { return m_button; }

signals:
    void openRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_button;
};
