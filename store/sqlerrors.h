#pragma once

class QSqlError;

// True when the database refused a row because a unique key already holds its values.
bool isDuplicateKeyError(const QSqlError &error);
