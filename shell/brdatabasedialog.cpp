/*
 * Implements the backup and restore dialog. Each button gets a backup engine for the program's
 * connection and runs the copy with the buttons disabled and a progress gauge. It writes the
 * outcome to the memo. A successful backup stamps the time from m_clock and saves it in the
 * settings. A restore asks for confirmation first and closes the program's connection through a
 * callback. Unless the backup was refused, it ends by accepting the dialog.
 */
#include "brdatabasedialog.h"

#include "databasebackup.h"
#include "dm.h"
#include "formtranslator.h"
#include "language.h"
#include "messagebox.h"
#include "settings.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBRdatabase::TfrmBRdatabase(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmBRdatabase"));
    setWindowTitle(QStringLiteral("Database"));
    resize(522, 346);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("pb1"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(true);
    auto *timeCaption = new QLabel(QStringLiteral("Last Back Time:"), this);
    timeCaption->setObjectName(QStringLiteral("lbl1"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("lbl2"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("mmo1"));
    m_memo->setReadOnly(true);
    m_backup = new QPushButton(QStringLiteral("Backup Database"), this);
    m_backup->setObjectName(QStringLiteral("btn1"));
    // With auto-default off, pressing Enter does not start a backup or a restore.
    m_backup->setAutoDefault(false);
    m_restore = new QPushButton(QStringLiteral("Restore Database"), this);
    m_restore->setObjectName(QStringLiteral("btn2"));
    m_restore->setAutoDefault(false);
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);

    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(timeCaption);
    timeRow->addWidget(m_time, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_backup);
    buttons->addWidget(m_restore);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->addWidget(m_gauge);
    layout->addLayout(timeRow);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_notice);

    connect(m_backup, &QPushButton::clicked, this, &TfrmBRdatabase::backupClicked);
    connect(m_restore, &QPushButton::clicked, this, &TfrmBRdatabase::restoreClicked);
}

void TfrmBRdatabase::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    // The last backup time is read from the settings on each show.
    m_time->setText(G_ReadSettingText(SettingKey::DBbackup));
    QDialog::showEvent(event);
}

void TfrmBRdatabase::setBusy(bool busy)
{
    m_backup->setEnabled(!busy);
    m_restore->setEnabled(!busy);
    // The override cursor is stacked, so every setBusy(true) needs its setBusy(false), as both
    // handlers do around the copy.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

BackupProgress TfrmBRdatabase::gaugeProgress()
{
    return [this](int percent) {
        m_gauge->setValue(percent);
        // User input is excluded, so the gauge repaints during a copy but clicks are not handled
        // then.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void TfrmBRdatabase::backupClicked()
{
    m_memo->setPlainText(m_backup->text());
    m_gauge->setValue(0);
    QString error;
    // Without an engine, only the error is logged: the busy state, gauge and time stay as they
    // are.
    const std::unique_ptr<BackupEngine> engine = G_BackupEngineFor(G_DBConnection, &error);
    if (!engine) {
        m_memo->appendPlainText(error);
        return;
    }
    setBusy(true);
    const BackupOutcome backup = G_BackupDatabase(*engine, gaugeProgress());
    setBusy(false);
    // On failure the gauge is reset and the last backup time is kept unchanged.
    if (!backup.done()) {
        m_gauge->setValue(0);
        m_memo->appendPlainText(backup.error);
        return;
    }
    m_gauge->setValue(100);
    m_memo->appendPlainText(backup.file);
    // The same stamp is both shown and saved, so the label matches the setting the next time the
    // dialog is shown.
    const QString time = G_BackupTimeText(m_clock());
    m_time->setText(time);
    G_WriteSetting(SettingKey::DBbackup, time);
}

void TfrmBRdatabase::restoreClicked()
{
    // Declining the confirmation leaves the memo and the gauge untouched.
    if (!MessageBox::confirm(this, G_Msg(2)))
        return;
    m_memo->setPlainText(m_restore->text());
    m_gauge->setValue(0);
    QString error;
    const std::unique_ptr<BackupEngine> engine = G_BackupEngineFor(G_DBConnection, &error);
    if (!engine) {
        m_memo->appendPlainText(error);
        MessageBox::notice(this, error);
        return;
    }
    // The program's own connection lets go only once the backup passed its check, so a
    // refused backup leaves the program running as it was.
    setBusy(true);
    const BackupOutcome restore = G_RestoreDatabase(*engine, G_BackupFilePath(*engine), gaugeProgress(), [] { DM->close(); });
    setBusy(false);
    if (restore.done()) {
        m_gauge->setValue(100);
        m_memo->appendPlainText(restore.file);
    } else {
        m_gauge->setValue(0);
        m_memo->appendPlainText(restore.error);
        MessageBox::notice(this, restore.error);
        // A refused restore keeps the dialog open. Any other failure still falls through to
        // accept().
        if (restore.result == BackupOutcome::Result::Refused)
            return;
    }
    // The database file (restored or not) is opened anew by the next run.
    accept();
}
