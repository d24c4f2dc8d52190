#pragma once

#include <QFileDevice>
#include <QString>

// The program folder's files that hold personal data (the database, settings, logs,
// working copies of drive files) are created readable by their owner only: 0600, folders
// 0700. In a folder that is shared with a group on purpose (one the group may write to)
// the group keeps its access: 0660 and 0770. Existing files and folders are left as they
// are.

// The permissions a new private file gets in `folder`.
QFileDevice::Permissions G_PrivateFilePermissions(const QString &folder);

// Creates the folder and any missing parents with the permissions above. Returns whether
// the folder exists afterwards.
bool G_MakePrivateFolder(const QString &path);

// Creates an empty file with the permissions above unless the file exists. Returns false
// when it could not be created.
bool G_CreatePrivateFile(const QString &path);
