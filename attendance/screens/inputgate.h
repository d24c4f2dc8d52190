#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

/**
 * While it lives, the program's windows take no user input except one widget (a Cancel
 * button), and no window closes. Long work on the user-interface thread lets events run so
 * that the window repaints and Cancel can be pressed; nothing else may start meanwhile.
 */
class InputGate : public QObject
{
public:
    explicit InputGate(QWidget *open);
    ~InputGate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_open;
};
