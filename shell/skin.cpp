/*
 * Loads the skin stylesheet when the file can be read.
 */
#include "skin.h"

#include "apppath.h"

#include <QApplication>
#include <QFile>

void G_ApplySkin()
{
    QFile skin(G_AppPath + QStringLiteral("Skins/Morla.qss"));
    if (skin.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}
