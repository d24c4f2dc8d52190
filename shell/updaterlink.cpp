/*
 * Finds the updater program in the program folder by a case-insensitive name, starts it detached,
 * and after an upgrade swaps in the copy waiting in UpTmp/.
 */
#include "updaterlink.h"

#include "apppath.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
const QString updaterName = QStringLiteral("Update");
}

// Returns the first entry whose name matches ignoring case, so "update" and "UPDATE" both match
// "Update".
QString findFileIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

bool startUpdater(const QStringList &arguments)
{
    const QString program = findFileIgnoringCase(G_AppPath, updaterName);
    if (program.isEmpty())
        return false;
    // The updater runs with the program folder as its working directory.
    return QProcess::startDetached(program, arguments, G_AppPath);
}

void G_ReplaceUpdater()
{
    if (G_ReadSettingInteger(SettingKey::FrNewVersion) != 1)
        return;
    const QString waiting = findFileIgnoringCase(G_AppPath + QStringLiteral("UpTmp"), updaterName);
    if (!waiting.isEmpty()) {
        QString target = findFileIgnoringCase(G_AppPath, updaterName);
        if (target.isEmpty())
            target = G_AppPath + updaterName;
        const QString staged = target + QStringLiteral(".new");
        // A leftover .new from an earlier failed run is removed, or the copy would fail on the
        // existing file.
        QFile::remove(staged);
        // Copy beside the old file first, so a failed copy never leaves no updater at all.
        if (!QFile::copy(waiting, staged))
            return;
        QFile::setPermissions(staged, QFile::permissions(waiting));
        QFile::remove(target);
        // A failed rename returns before the flag is cleared, so the next start tries again.
        if (!QFile::rename(staged, target))
            return;
    }
    // Also clears the flag when nothing waits in UpTmp/.
    G_WriteSetting(SettingKey::FrNewVersion, 0);
}
