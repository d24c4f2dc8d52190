/*
 * Shows a fixed-size progress window whose timer ticks every restartTickMs. Each show resets the
 * count and rereads the program path. From tick five, each tick looks for the program by name;
 * once none runs, it starts the program detached in its own folder, emits restarted and closes.
 * From tick nine, each tick that still finds the program emits killing and ends it. Closing the
 * window stops the timer and emits closed.
 */
#include "restartwindow.h"

#include "apppath.h"
#include "formtranslator.h"
#include "language.h"
#include "processcontrol.h"
#include "settings.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// With the default 500 ms tick, the first check comes after about 2.5 s and the first kill after
// about 4.5 s.
constexpr int firstStartTick = 5;
constexpr int firstKillTick = 9;
// The bar is full at tick ten, and later ticks are clamped to it.
constexpr int barMaximum = 10;
} // namespace

TfrmRestart::TfrmRestart(const UpdaterTimings &timings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_timings(timings)
{
    setObjectName(QStringLiteral("frmRestart"));
    setWindowTitle(QStringLiteral("Initing..."));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("sg1"));
    m_bar->setFormat(QStringLiteral("%p%"));
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lbl2"));
    m_notice->setWordWrap(true);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmr1"));
    m_timer->setInterval(m_timings.restartTickMs);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_bar);
    layout->addStretch(1);
    layout->addWidget(m_notice);
    setFixedSize(380, 130);
    connect(m_timer, &QTimer::timeout, this, &TfrmRestart::tmr1Timer);
}

void TfrmRestart::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    m_ticks = 0;
    m_bar->setMaximum(barMaximum);
    m_bar->setValue(0);
    // ExeName is read on every show, so a changed value takes effect the next time the window
    // opens.
    m_program = G_ReadSettingText(SettingKey::ExeName);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_timer->start();
    QWidget::showEvent(event);
}

void TfrmRestart::closeEvent(QCloseEvent *event)
{
    m_timer->stop();
    QWidget::closeEvent(event);
    emit closed();
}

void TfrmRestart::tmr1Timer()
{
    ++m_ticks;
    m_bar->setValue(std::min(m_ticks, barMaximum));
    if (m_ticks < firstStartTick)
        return;
    // Only the file name of ExeName is searched for, not its folder.
    const QString name = QFileInfo(m_program).fileName();
    const ProcessControl processes(G_AppPath, m_timings.terminateGraceMs);
    if (processes.FindProcess(name) == 0) {
        m_bar->setValue(barMaximum);
        m_timer->stop();
        // An empty ExeName starts nothing, but it still ends the wait, emits restarted and closes
        // the window.
        if (!m_program.isEmpty())
            QProcess::startDetached(m_program, {}, QFileInfo(m_program).absolutePath());
        emit restarted(m_ticks);
        close();
        return;
    }
    if (m_ticks >= firstKillTick) {
        emit killing(m_ticks);
        processes.KillProcess(name);
    }
}
