#pragma once

#include "dbresult.h"

// The loaders of the shared lists of globallists.h, over the program's connection. Each
// empties its list first; on failure the list stays empty (departments: the company
// only) and the database's message is returned.
DbResult G_LoadDepartments();
DbResult G_LoadShifts();
DbResult G_LoadDevices();
