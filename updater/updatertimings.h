#pragma once

// The updater's fixed pauses. Tests shorten them.
struct UpdaterTimings
{
    int restartTickMs = 500;      // the restart window's timer
    int killWaitMs = 2000;        // pause before ending a program that holds a file
    int terminateGraceMs = 2000;  // time a terminated program gets before it is killed
};
