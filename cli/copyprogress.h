#pragma once

#include "backupengine.h"

#include <QTextStream>

// Progress of a database copy as lines on err, one per tenth done.
inline BackupProgress copyProgress(QTextStream &err, const char *what)
{
    return [&err, what, shown = -1](int percent) mutable {
        if (percent / 10 == shown)
            return;
        shown = percent / 10;
        err << "punchctl: " << what << ' ' << percent << "%" << Qt::endl;
    };
}
