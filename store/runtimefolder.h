#pragma once

#include <QString>

/**
 * Gives a program started without XDG_RUNTIME_DIR (a root shell, a desktop-less session,
 * xvfb-run) a private runtime folder before Qt starts, so that Qt has one without warning
 * about it, and the programs this one starts inherit the same folder for their locks.
 * Does nothing when the variable is set. Returns the folder now in use, or empty when none
 * could be made safely (then Qt falls back as before).
 */
QString G_PrepareRuntimeFolder();
