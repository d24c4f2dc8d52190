#pragma once

#include <QString>

class QSqlError;

// True when the database refused a row because a unique key already holds its values.
bool isDuplicateKeyError(const QSqlError &error);

// The database's own words for a refusal, one line, without what the driver adds around
// them (PostgreSQL's "ERROR:" prefix, its context lines and its SQLSTATE code).
QString G_DatabaseMessage(const QSqlError &error);
