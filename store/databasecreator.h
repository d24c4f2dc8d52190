#pragma once

#include <QString>

// Creates a new database file with every table and one operator account whose password is
// stored as a hash. Refuses to touch an existing file. Returns false and sets *error on
// failure, leaving no partial file behind.
bool createDatabase(const QString &path, const QString &operatorName, const QString &password, QString *error = nullptr);

// The same on the database a DBConnection setting names: a new SQLite file, or our tables in
// an empty database on a PostgreSQL server (created beforehand by its administrator). A
// database that already holds tables is left as it is; a failure leaves nothing behind.
bool createDatabaseOn(const QString &connectionString, const QString &operatorName, const QString &password,
                      QString *error = nullptr);
