#pragma once

#include <QTextStream>

class TDM;

// Connects the data module to the database the settings name, upgrading an older layout on
// the way (progress and the outcome go to err); on failure writes why to err and returns
// false.
bool openDatabase(TDM &dm, QTextStream &err);
