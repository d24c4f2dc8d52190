#pragma once

#include "connectionstring.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Runs one of the server's command-line tools (pg_dump, pg_restore) against the database
// `target` names. The connection reaches the tool through its environment; a password is
// left to the client library's files. `line` hears each line the tool writes to its error
// output while it runs (its --verbose progress). Returns false with *error set to what the
// tool said when it cannot be started or fails; *output gets what it wrote to its output.
bool G_RunPostgresTool(const QString &program, const QStringList &arguments, const ConnectionString &target,
                       const std::function<void(const QString &line)> &line, QByteArray *output, QString *error);

// The connection text for a tool's --dbname: the server fields of `target`, nothing secret.
QString G_PostgresToolDatabase(const ConnectionString &target);
