#pragma once

#include <QWidget>

// The updater's main window. It is never shown; creating it switches on the skin, and
// the program ends when it closes.
class TfrmUpmain : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmUpmain(QWidget *parent = nullptr);
};
