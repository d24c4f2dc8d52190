/*
 * Takes a per-user lock file without waiting when constructed and keeps it until destruction;
 * acquired reports whether it was taken.
 */
#include "singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
    m_acquired = m_lock->tryLock(0);
}

// Defined here, where QLockFile is a complete type, as unique_ptr's deleter requires.
SingleInstance::~SingleInstance() = default;
