/*
 * Loads a pixmap from Images/ under G_AppPath, joined without adding a separator.
 */
#include "pictures.h"

#include "apppath.h"

QPixmap G_Picture(const QString &relativePath)
{
    return QPixmap(G_AppPath + QStringLiteral("Images/") + relativePath);
}
