#pragma once

#include "backupengine.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

/**
 * Backs the database up into DBbackup/ and restores it from there. The memo logs the last
 * action. A restore that replaced the database (or found no backup to restore) ends with
 * the dialog accepted: the caller restarts the program, which opens the database anew.
 */
class TfrmBRdatabase : public QDialog
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit TfrmBRdatabase(QWidget *parent = nullptr);

    // The time a backup is stamped with; the current time unless a test sets another.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    QProgressBar *gauge() const { return m_gauge; }
    QLabel *timeLabel() const { return m_time; }
    QPlainTextEdit *memo() const { return m_memo; }
    QPushButton *backupButton() const { return m_backup; }
    QPushButton *restoreButton() const { return m_restore; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void backupClicked();
    void restoreClicked();
    // While a copy runs: the buttons off and a busy cursor.
    void setBusy(bool busy);
    // Moves the gauge and lets the window repaint between the steps of a copy.
    BackupProgress gaugeProgress();

    Clock m_clock;
    QProgressBar *m_gauge;
    QLabel *m_time;
    QPlainTextEdit *m_memo;
    QPushButton *m_backup;
    QPushButton *m_restore;
    QLabel *m_notice;
};
