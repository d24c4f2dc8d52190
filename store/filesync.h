#pragma once

#include <QString>

// Waits until the file's content, and the folder entry that names it, are on disk. A copy
// that replaces another must be durable before the rename, and the rename after it.
bool G_SyncFileToDisk(const QString &path);
bool G_SyncFolderToDisk(const QString &folder);
