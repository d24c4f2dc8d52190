#pragma once

#include <QPixmap>
#include <QString>

// A picture of the program folder's Images/ (for example "Sections/3.png"); a null
// pixmap when the file is missing.
QPixmap G_Picture(const QString &relativePath);
