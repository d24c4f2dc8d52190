#pragma once

#include "connectionstring.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>

/**
 * How the programs reach a PostgreSQL server: Qt's driver for their own connection, the
 * server's tools (pg_dump, pg_restore) for backups. Both go through the client library,
 * which reads the password from its password file or the service file, never from us.
 */
namespace PostgresConnection {

// Seconds a connection attempt may take before it is given up.
inline constexpr int ConnectTimeoutSeconds = 10;

// Puts the server fields of `target` on a QPSQL connection that is not open yet.
void configure(QSqlDatabase &db, const ConnectionString &target);
// The server fields of a configured QPSQL connection.
ConnectionString of(const QSqlDatabase &db);
// This process's environment with the server fields of `target` for the server's tools.
QProcessEnvironment toolEnvironment(const ConnectionString &target);
// The program's name as the server lists its connections.
QString applicationName();

} // namespace PostgresConnection
