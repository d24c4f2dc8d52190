/*
 * Replaces files in one step: write stages the bytes in a hidden temporary file in the target's
 * own folder, forces them to disk, sets the permissions and renames the file over the target. copy
 * reads the source fully into memory and goes through write. permissionsFor picks the permissions
 * to pass in, keeping an existing file's bits and making ELF files and scripts executable.
 */
#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString *error)
{
    const QFileInfo info(path);
    // The staging file lives in the same folder as the target, because rename only replaces in one
    // step within one file system. QTemporaryFile replaces the XXXXXX with a unique suffix.
    QTemporaryFile staged(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!staged.open())
        return fail(staged.errorString());
    if (staged.write(bytes) != bytes.size() || !staged.flush())
        return fail(staged.errorString());
    // fsync puts the contents on disk before the name points at them, so a crash cannot leave an
    // empty or partial file under the target name.
    if (::fsync(staged.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Permissions are set before the rename, so the target never appears with the wrong mode.
    if (!staged.setPermissions(permissions))
        return fail(staged.errorString());
    // rename(2) replaces the old file in one step; QFile::rename would refuse an existing target.
    if (::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // After the rename the staging name no longer exists, so automatic removal is turned off. On
    // each earlier failure return, the QTemporaryFile destructor deletes the staged file.
    staged.setAutoRemove(false);
    return true;
}

bool copy(const QString &source, const QString &target, QFileDevice::Permissions permissions, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    return write(target, in.readAll(), permissions, error);
}

QFileDevice::Permissions permissionsFor(const QString &path, const QByteArray &bytes)
{
    const QFileInfo existing(path);
    const bool program = bytes.startsWith("\x7f" "ELF") || bytes.startsWith("#!");
    const auto runnable = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (existing.isFile()) {
        // Downloads carry no permissions: a program must stay runnable whatever stood there.
        QFileDevice::Permissions permissions = existing.permissions();
        // Execute bits are added only for the classes that can read the file. For example, an
        // existing rw-r----- program becomes rwxr-x---.
        if (program) {
            if (permissions & QFileDevice::ReadOwner)
                permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
            if (permissions & QFileDevice::ReadGroup)
                permissions |= QFileDevice::ExeGroup;
            if (permissions & QFileDevice::ReadOther)
                permissions |= QFileDevice::ExeOther;
        }
        return permissions;
    }
    const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                         | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return program ? readWrite | runnable : readWrite;
}

} // namespace AtomicFile
