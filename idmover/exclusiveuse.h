#pragma once

#include <QString>

#include <memory>

class ProgramFolderLock;
class SingleInstance;

/**
 * The employee-number tool works alone on its program folder: no second copy of it, no
 * main program and no headless job (their downloads would still write the old numbers).
 * While this object lives and outcome() is Alone, no new job can start on the folder.
 */
class ExclusiveUse
{
public:
    enum class Outcome
    {
        Alone,
        OtherIdmover,
        MainProgram, // Punchbook or punchctl runs from the folder
        Job,         // a punchctl job holds the folder's job lock
        LockUnusable // the job lock file cannot be used; see detail()
    };

    explicit ExclusiveUse(const QString &programFolder);
    ~ExclusiveUse();

    Outcome outcome() const { return m_outcome; }
    const QString &detail() const { return m_detail; }

    // The name another Idmover holds while it runs.
    static inline const QString InstanceName = QStringLiteral("Att_2010-04-28");

private:
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<ProgramFolderLock> m_jobs;
    Outcome m_outcome = Outcome::Alone;
    QString m_detail;
};
