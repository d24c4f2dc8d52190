#pragma once

#include "updatertimings.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TDMupgrade;
class TfrmRestart;

/**
 * The upgrade window: checks for a new version when shown, shows its release notes and
 * installs it on "upgrade", then hands over to the restart window.
 */
class TfrmUpgrade : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmUpgrade(TDMupgrade &check, const UpdaterTimings &timings = {}, QWidget *parent = nullptr);
    ~TfrmUpgrade() override;

    QPlainTextEdit *memo() const { return m_memo; }
    QProgressBar *gauge() const { return m_gauge; }
    QPushButton *upgradeButton() const { return m_upgrade; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The restart window once an upgrade finished; nullptr before.
    TfrmRestart *restartWindow() const { return m_restart.get(); }

signals:
    // The window, or the restart window that followed it, was closed: the program ends.
    void closed();
    // The check of the first tick has run.
    void checked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tmr1Timer();
    void btn1Click();
    void setGauge(int percent);

    TDMupgrade &m_check;
    UpdaterTimings m_timings;
    QPlainTextEdit *m_memo;
    QProgressBar *m_gauge;
    QLabel *m_notice;
    QPushButton *m_upgrade;
    QPushButton *m_cancel;
    QTimer *m_timer;
    std::unique_ptr<TfrmRestart> m_restart;
    bool m_busy = false;
};
