/*
 * Holds the program folder as an absolute path ending in '/', taken from PUNCHBOOK_HOME when it is
 * set and not empty, or from the executable's folder otherwise.
 */
#include "apppath.h"

#include <QCoreApplication>
#include <QDir>

QString G_AppPath;

void G_SetAppPath(const QString &folder)
{
    QString path = QDir(folder).absolutePath();
    // The trailing '/' lets callers append a file name directly, as in G_AppPath + "Skins/…".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    G_AppPath = path;
}

void G_InitAppPath()
{
    const QString home = qEnvironmentVariable("PUNCHBOOK_HOME");
    if (!home.isEmpty())
        G_SetAppPath(home);
    else
        G_SetAppPath(QCoreApplication::applicationDirPath());
}
