#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writing a file so that it is either the old one or the whole new one, never a half:
// the bytes go to a hidden file beside it, which then takes its place in one rename.
namespace AtomicFile {

// Writes bytes as path with the permissions. On failure path is unchanged and error says why.
bool write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString *error = nullptr);

// Puts a copy of source in place of target, the same way.
bool copy(const QString &source, const QString &target, QFileDevice::Permissions permissions, QString *error = nullptr);

// The permissions for new bytes at path: those of the file there now, otherwise
// rwxr-xr-x for a program (an ELF file or a script) and rw-r--r-- for anything else.
QFileDevice::Permissions permissionsFor(const QString &path, const QByteArray &bytes);

} // namespace AtomicFile
