/*
 * Takes the single-instance lock, runs the shared start-up, then picks the silent check, the
 * restart window or the upgrade window from the first argument.
 */
#include "updateprogram.h"

#include "datehelpers.h"
#include "dmupgrade.h"
#include "globallists.h"
#include "language.h"
#include "restartwindow.h"
#include "settings.h"
#include "singleinstance.h"
#include "upgradewindow.h"
#include "upmain.h"

UpdateProgram::UpdateProgram(const UpdaterTimings &timings)
    : m_timings(timings)
{
}

UpdateProgram::~UpdateProgram() = default;

bool UpdateProgram::start(const QStringList &arguments)
{
    // m_instance holds the lock for this object's life. A second Update returns false here, before
    // any setup runs.
    m_instance = std::make_unique<SingleInstance>(lockName);
    if (!m_instance->acquired())
        return false;
    G_InitGlobals();
    G_LoadSettings();
    G_LoadLanguage();
    G_ApplyDateFormat();
    m_check = std::make_unique<TDMupgrade>();
    // The hidden main window is created in every mode, the silent check included.
    m_main = std::make_unique<TfrmUpmain>();

    const QString mode = arguments.value(0);
    if (mode == QLatin1String("1")) {
        // The result is not used here; CheckVersion itself records what it found in VOX_Lite.ini.
        m_check->CheckVersion();
        return false;
    }
    if (mode == QLatin1String("2")) {
        m_restart = std::make_unique<TfrmRestart>(m_timings);
        connect(m_restart.get(), &TfrmRestart::closed, this, &UpdateProgram::finished);
        m_restart->show();
        return true;
    }
    // The window keeps the check object by reference. Members are destroyed in reverse order, so
    // m_upgrade goes before m_check.
    m_upgrade = std::make_unique<TfrmUpgrade>(*m_check, m_timings);
    connect(m_upgrade.get(), &TfrmUpgrade::closed, this, &UpdateProgram::finished);
    m_upgrade->show();
    return true;
}
