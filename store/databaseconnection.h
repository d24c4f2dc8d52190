#pragma once

#include "connectionstring.h"

#include <QSqlDatabase>
#include <QString>

struct pg_conn;

// Adds the Qt connection `name` for the database `target` names and opens it: an SQLite file
// that must exist (a missing file is an error, not an invitation to start an empty one), or
// a PostgreSQL server. Returns false with *error set, leaving no connection of that name.
bool G_OpenConnection(const ConnectionString &target, const QString &name, QString *error);
// Closes and removes the Qt connection `name`, when there is one.
void G_RemoveConnection(const QString &name);

// Whether a server connection has lost its server (a restart, a network break); a file's
// connection never does.
bool G_ConnectionLost(const QSqlDatabase &db);
// Opens a lost server connection again, so the next operation works once the server is back.
// Returns true when the connection had been lost and is open now. Only for a connection that
// is in no transaction: the work of an open one is gone with the server's side of it.
bool G_ReopenIfLost(QSqlDatabase db);

// The client library's own handle of a server connection, for the few things Qt's driver
// cannot do (streaming rows with COPY); null for a file's connection.
pg_conn *G_ServerConnection(const QSqlDatabase &db);
