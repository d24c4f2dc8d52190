/*
 * Checks in order for another Idmover, for a job holding the folder's lock, and for the main
 * programs running from the folder, and records the first one found as the outcome. The instance
 * guard and the lock stay held in members for the object's lifetime.
 */
#include "exclusiveuse.h"

#include "processcontrol.h"
#include "programfolderlock.h"
#include "singleinstance.h"

ExclusiveUse::ExclusiveUse(const QString &programFolder)
{
    m_instance = std::make_unique<SingleInstance>(InstanceName);
    if (!m_instance->acquired()) {
        m_outcome = Outcome::OtherIdmover;
        return;
    }
    // The lock first, so no job can start between the look at the processes and the run.
    m_jobs = std::make_unique<ProgramFolderLock>(programFolder, ProgramFolderLock::Mode::Exclusive);
    switch (m_jobs->state()) {
    case ProgramFolderLock::State::Held:
    // A missing lock file counts as free, just like a lock this object holds.
    case ProgramFolderLock::State::NoFile:
        break;
    case ProgramFolderLock::State::Busy:
        m_outcome = Outcome::Job;
        return;
    case ProgramFolderLock::State::Unusable:
        m_outcome = Outcome::LockUnusable;
        m_detail = m_jobs->error();
        return;
    }
    const ProcessControl processes(programFolder);
    for (const char *program : {"Punchbook", "punchctl"}) {
        if (processes.FindProcess(QString::fromLatin1(program)) != 0) {
            m_outcome = Outcome::MainProgram;
            return;
        }
    }
}

ExclusiveUse::~ExclusiveUse() = default;
