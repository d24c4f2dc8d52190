#pragma once

#include "updatertimings.h"

#include <QObject>
#include <QStringList>

#include <memory>

class SingleInstance;
class TDMupgrade;
class TfrmRestart;
class TfrmUpgrade;
class TfrmUpmain;

/**
 * The start of Update: one at a time, the shared start-up helpers (program folder and
 * lists, settings, language tables, date formats), the hidden main window, then by the
 * first argument: "1" the silent check, "2" the restart window, anything else the
 * upgrade window. No database is opened.
 */
class UpdateProgram : public QObject
{
    Q_OBJECT

public:
    // The name another Update holds while it runs.
    static inline const QString lockName = QStringLiteral("DuzUvozov_2010-07-20");

    explicit UpdateProgram(const UpdaterTimings &timings = {});
    ~UpdateProgram() override;

    // arguments without the program's name. Returns true when a window is shown and the
    // event loop must run; false when the program ends now (another Update runs, or the
    // silent check is done).
    bool start(const QStringList &arguments);

    TfrmUpgrade *upgradeWindow() const { return m_upgrade.get(); }
    TfrmRestart *restartWindow() const { return m_restart.get(); }

signals:
    // The shown window was closed: the program ends.
    void finished();

private:
    UpdaterTimings m_timings;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<TDMupgrade> m_check;
    std::unique_ptr<TfrmUpmain> m_main;
    std::unique_ptr<TfrmUpgrade> m_upgrade;
    std::unique_ptr<TfrmRestart> m_restart;
};
