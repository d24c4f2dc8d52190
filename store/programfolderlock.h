#pragma once

#include <QString>

/**
 * Who works on the data of a program folder: headless jobs (punchctl) share the lock file
 * "Jobs.lock" in the folder while they run; the employee-number tool takes it alone, so
 * neither starts while the other writes employee numbers. The operating system drops the
 * lock when its holder ends, however it ends.
 */
class ProgramFolderLock
{
public:
    enum class Mode
    {
        Shared,    // a job; many may run at once
        Exclusive, // the one program that must work alone
    };
    enum class State
    {
        Held,      // this object holds the lock until it is destroyed
        Busy,      // another program holds it in a way that excludes ours
        NoFile,    // the file cannot be made (no folder, no right): nobody can hold it either
        Unusable,  // the file is there but cannot be opened; see error()
    };

    ProgramFolderLock(const QString &folder, Mode mode);
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock &) = delete;
    ProgramFolderLock &operator=(const ProgramFolderLock &) = delete;

    State state() const { return m_state; }
    const QString &error() const { return m_error; }

    static inline const QString FileName = QStringLiteral("Jobs.lock");

private:
    int m_fd = -1;
    State m_state = State::NoFile;
    QString m_error;
};
