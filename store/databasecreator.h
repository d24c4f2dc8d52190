#pragma once

#include <QString>

// Creates a new database file with every table and one operator account whose password is
// stored as a hash. Refuses to touch an existing file. Returns false and sets *error on
// failure, leaving no partial file behind.
bool createDatabase(const QString &path, const QString &operatorName, const QString &password, QString *error = nullptr);
