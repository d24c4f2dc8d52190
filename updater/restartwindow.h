#pragma once

#include "updatertimings.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

/**
 * Waits for the main program (ExeName of VOX_Lite.ini) to end, ends it if it does not,
 * and starts it again. From the fifth tick the program is started as soon as it no longer
 * runs; from the ninth tick every tick ends it.
 */
class TfrmRestart : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmRestart(const UpdaterTimings &timings = {}, QWidget *parent = nullptr);

    int ticks() const { return m_ticks; }
    QProgressBar *bar() const { return m_bar; }

signals:
    // The main program was started again (or, without a path, would have been) at that tick.
    void restarted(int tick);
    // KillProcess was called at that tick.
    void killing(int tick);
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tmr1Timer();

    UpdaterTimings m_timings;
    QProgressBar *m_bar;
    QLabel *m_notice;
    QTimer *m_timer;
    QString m_program;
    int m_ticks = 0;
};
