#include "upgradepath.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool hasSafeForm(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString &name : path.split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        // A drive letter ("C:") has no place in a path relative to the program folder.
        if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
            return false;
    }
    return true;
}

// The deepest part of the path that exists, with its links followed.
QString resolvedExistingPart(QString path)
{
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            // A link that leads nowhere cannot be resolved; treat it as leaving the folder.
            return canonical;
        }
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QString();
        path.truncate(slash);
    }
    return QString();
}

} // namespace

bool G_IsSafeUpgradePath(const QString &relativePath, const QString &folder)
{
    if (!hasSafeForm(relativePath))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString existing = resolvedExistingPart(QDir(folder).absolutePath() + QLatin1Char('/') + relativePath);
    return existing == root || existing.startsWith(root + QLatin1Char('/'));
}
