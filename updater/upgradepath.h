#pragma once

#include <QString>

// Whether a file of an update's list may be written: a relative path with '/' between
// names, no empty, "." or ".." names, no backslash and no drive letter, which stays
// inside folder also after following the symbolic links that already exist on its way.
// folder is the folder the path is relative to (with or without its trailing '/').
bool G_IsSafeUpgradePath(const QString &relativePath, const QString &folder);
