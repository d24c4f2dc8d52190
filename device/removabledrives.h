#pragma once

#include <QString>
#include <QStringList>

// The mount points of removable drives (USB flash drives, card readers), each ending with
// '/', in the order the system mounted them.
QStringList G_RemovableDrives();

// The path below root that matches `relative` ("MORLA-C/YG") without regard to case, one
// component at a time; where nothing matches, the rest keeps the given spelling.
QString G_PathIgnoringCase(const QString &root, const QString &relative);
