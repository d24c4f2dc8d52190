/*
 * Hands out the single program-wide scanner workspace, built on first use.
 */
#include "scannerworkspace.h"

ScannerWorkspace &ScannerWorkspace::shared()
{
    static ScannerWorkspace workspace;
    return workspace;
}
