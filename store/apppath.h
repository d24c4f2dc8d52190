#pragma once

#include <QString>

// The program folder: the folder of the running executable, unless the
// environment variable PUNCHBOOK_HOME names another. Always ends with '/'.
extern QString G_AppPath;

// Sets G_AppPath from PUNCHBOOK_HOME or the executable's folder.
void G_InitAppPath();

// Sets G_AppPath to the given folder (adds the trailing '/'). Used by punchctl --home and tests.
void G_SetAppPath(const QString &folder);
