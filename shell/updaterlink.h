#pragma once

#include <QString>
#include <QStringList>

// How the main program meets the updater: it starts it and, after an upgrade, puts the
// new updater that waits in UpTmp/ in place.

// Starts the updater of the program folder with the arguments, without waiting for it.
// Returns false (and nothing else happens) when it is missing or cannot start.
bool startUpdater(const QStringList &arguments);

// When FrNewVersion is 1: copies UpTmp/Update over Update (a failed copy leaves the flag
// for the next start) and clears the flag; a missing UpTmp/Update only clears the flag.
void G_ReplaceUpdater();

// The file of that name in the folder, compared without regard to case; empty when none.
QString findFileIgnoringCase(const QString &folder, const QString &name);
