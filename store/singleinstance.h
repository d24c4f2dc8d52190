#pragma once

#include <QString>

#include <memory>

class QLockFile;

// "Only one at a time" for a program: a lock file named after the program's lock name in
// the user's runtime folder. The lock is held while this object lives; a lock left by a
// program that died is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();

    // False when another running program holds the lock.
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
