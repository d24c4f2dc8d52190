#include "runtimefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString G_PrepareRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    QDir().mkpath(folder);
    // Only a real folder of this user's own, readable by nobody else, will do: the temporary
    // folder is shared with every other user.
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != getuid())
        return QString();
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QString();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    return folder;
}
