#pragma once

#include "datetimevalue.h"

#include <QStringList>
#include <QTextStream>

/**
 * Idmover without a window, for scripted migrations and for writing "Zez.ini":
 *
 *   Idmover --length L --rule first|last|from:S --fill C --pad front|behind
 *           --repeat number|keep [--no-backup-check]
 *   Idmover --write-zez CONNECTION
 *
 * Each change goes to `out` as "M <-- N", then the numbers of the error list; progress and
 * refusals go to `err`. Where the window would ask whether to go on without a backup of
 * the last day, this refuses unless --no-backup-check is given.
 */
class HeadlessRun
{
public:
    // Exit status: 0 done, 1 refused or failed, 2 bad arguments, 3 done but numbers were
    // left unchanged for want of a free number.
    enum Status
    {
        Done = 0,
        Failed = 1,
        Usage = 2,
        DoneWithErrorList = 3,
    };

    // True when the arguments ask for this mode rather than the window.
    static bool wanted(const QStringList &arguments);

    // `arguments` without the program's name; `now` decides the age of the last backup.
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const DateTimeValue &now);
};
