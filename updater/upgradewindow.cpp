/*
 * Builds the upgrade window, checks the version on the first timer tick after it is shown, and
 * installs on demand. showEvent translates the form and starts the timer; tmr1Timer stops it, runs
 * one check, fills the memo and enables "upgrade" only for a newer version, then emits checked.
 * btn1Click runs UpgradeInstaller on this thread, feeding its lines to the memo and its percents
 * to setGauge, while m_busy makes closeEvent refuse to close. On success the restart window takes
 * over and its closed signal is passed on as this window's closed.
 */
#include "upgradewindow.h"

#include "dmupgrade.h"
#include "formtranslator.h"
#include "language.h"
#include "messagebox.h"
#include "pictures.h"
#include "restartwindow.h"
#include "updatertexts.h"
#include "upgradeinstaller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmUpgrade::TfrmUpgrade(TDMupgrade &check, const UpdaterTimings &timings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_check(check)
    , m_timings(timings)
{
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("Upgrade"));

    auto *logo = new QLabel(this);
    logo->setPixmap(G_Picture(QStringLiteral("logo.png")));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("mmo1"));
    m_memo->setReadOnly(true);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("sgGauge1"));
    m_gauge->setRange(0, 100);
    m_gauge->setFormat(QStringLiteral("%p%"));
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lbl1"));
    m_notice->setWordWrap(true);
    m_upgrade = new QPushButton(QStringLiteral("upgrade"), this);
    m_upgrade->setObjectName(QStringLiteral("btn1"));
    m_cancel = new QPushButton(QStringLiteral("cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btn2"));
    // With auto-default off, neither button becomes the default when it has focus, so Enter
    // presses neither.
    for (QPushButton *button : {m_upgrade, m_cancel})
        button->setAutoDefault(false);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmr1"));
    // The check runs on a tick rather than in showEvent, so the window appears before the blocking
    // check starts.
    m_timer->setInterval(500);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_notice, 1);
    buttons->addWidget(m_upgrade);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    layout->addWidget(m_memo, 1);
    layout->addWidget(m_gauge);
    layout->addLayout(buttons);
    setFixedSize(520, 400);

    connect(m_timer, &QTimer::timeout, this, &TfrmUpgrade::tmr1Timer);
    connect(m_upgrade, &QPushButton::clicked, this, &TfrmUpgrade::btn1Click);
    // Cancel goes through close(), so closeEvent's busy guard and the closed signal apply to it
    // too.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

TfrmUpgrade::~TfrmUpgrade() = default;

void TfrmUpgrade::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    // Stays disabled until a check reports a newer version.
    m_upgrade->setEnabled(false);
    // Centres the window: with the screen's centre at (960,540) and rect() 520x400 (centre
    // (259,199)), the window moves to (701,341).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_timer->start();
    QWidget::showEvent(event);
}

void TfrmUpgrade::closeEvent(QCloseEvent *event)
{
    // Ending the program half-way through an upgrade would leave a mix of versions.
    if (m_busy) {
        event->ignore();
        return;
    }
    m_timer->stop();
    QWidget::closeEvent(event);
    emit closed();
}

void TfrmUpgrade::tmr1Timer()
{
    // Stopping first makes the check run once per showing.
    m_timer->stop();
    const TDMupgrade::CheckResult result = m_check.CheckVersion();
    m_memo->clear();
    switch (result) {
    case TDMupgrade::CheckResult::NewerVersion:
        m_memo->setPlainText(m_check.releaseNotes().join(QLatin1Char('\n')));
        m_upgrade->setEnabled(true);
        break;
    case TDMupgrade::CheckResult::LatestVersion:
        m_memo->setPlainText(G_UpdaterText(UpdaterText::LatestVersion));
        break;
    case TDMupgrade::CheckResult::ConnectError:
        m_memo->setPlainText(G_UpdaterText(UpdaterText::ConnectError));
        break;
    case TDMupgrade::CheckResult::NotSigned:
    case TDMupgrade::CheckResult::Refused:
        m_memo->setPlainText(m_check.problem());
        break;
    }
    emit checked();
}

void TfrmUpgrade::setGauge(int percent)
{
    // The gauge only rises: at 40, a call with 35 or 40 does nothing. repaint() draws at once,
    // because run() blocks the event loop.
    if (percent > m_gauge->value()) {
        m_gauge->setValue(percent);
        m_gauge->repaint();
    }
}

void TfrmUpgrade::btn1Click()
{
    m_memo->clear();
    m_gauge->setValue(0);
    m_upgrade->setEnabled(false);
    m_cancel->setEnabled(false);
    m_busy = true;
    m_memo->appendPlainText(m_upgrade->text() + QStringLiteral("..."));
    // Paints the cleared memo and disabled buttons now, since no events are handled until run()
    // returns.
    repaint();

    UpgradeInstaller installer(m_check, m_timings,
                               {[this](const QString &line) { m_memo->appendPlainText(line); },
                                [this](int percent) { setGauge(percent); }});
    const bool installed = installer.run();
    // Cleared before any message box, so the window can be closed again afterwards.
    m_busy = false;
    m_cancel->setEnabled(true);
    if (installed) {
        m_restart = std::make_unique<TfrmRestart>(m_timings);
        connect(m_restart.get(), &TfrmRestart::closed, this, &TfrmUpgrade::closed);
        // hide() rather than close(), so closed is not emitted until the restart window closes.
        hide();
        m_restart->show();
    } else {
        for (const QString &message : installer.failureMessages())
            MessageBox::notice(this, message);
    }
    m_upgrade->setEnabled(true);
    m_gauge->setValue(0);
}
