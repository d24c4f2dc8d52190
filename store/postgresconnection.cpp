/*
 * Maps a ConnectionString onto the two ways the program reaches PostgreSQL: settings on a Qt QPSQL
 * connection, and PG* environment variables for the command-line tools. of reads the fields back
 * from a configured connection, so configure followed by of gives back the host, port, database,
 * user and service. Both paths carry the same connect timeout and application name.
 */
#include "postgresconnection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace PostgresConnection {

QString applicationName()
{
    QString name = QCoreApplication::applicationName();
    // Drops every character other than letters, digits, '_', '.' and '-', so the name fits
    // unquoted into the ';'-joined options and the space-joined tool string. For example, "Punch
    // Book!" becomes "PunchBook", and an empty result falls back to "Punchbook".
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return name.isEmpty() ? QStringLiteral("Punchbook") : name;
}

void configure(QSqlDatabase &db, const ConnectionString &target)
{
    // Empty fields are left to the client library (its environment variables and defaults).
    if (!target.host.isEmpty())
        db.setHostName(target.host);
    if (!target.port.isEmpty())
        db.setPort(target.port.toInt());
    if (!target.database.isEmpty())
        db.setDatabaseName(target.database);
    if (!target.user.isEmpty())
        db.setUserName(target.user);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds),
                        QStringLiteral("application_name=") + applicationName()};
    if (!target.service.isEmpty())
        options << QStringLiteral("service=") + target.service;
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

ConnectionString of(const QSqlDatabase &db)
{
    ConnectionString target;
    target.provider = QStringLiteral("PostgreSQL");
    target.host = db.hostName();
    // An unset port (0 or less) comes back as an empty field rather than a number.
    target.port = db.port() > 0 ? QString::number(db.port()) : QString();
    target.database = db.databaseName();
    target.user = db.userName();
    // Only the service option is read back. mid(8) removes the eight characters of "service=".
    for (const QString &option : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (option.startsWith(QLatin1String("service=")))
            target.service = option.mid(8);
    }
    return target;
}

QProcessEnvironment toolEnvironment(const ConnectionString &target)
{
    // Starts from this process's environment, so PG variables set outside survive wherever the
    // target leaves a field empty.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char *, QString> fields[] = {
        {"PGHOST", target.host},         {"PGPORT", target.port},       {"PGDATABASE", target.database},
        {"PGUSER", target.user},         {"PGSERVICE", target.service}, {"PGAPPNAME", applicationName()},
        {"PGCONNECT_TIMEOUT", QString::number(ConnectTimeoutSeconds)},
    };
    for (const auto &[name, value] : fields) {
        if (!value.isEmpty())
            environment.insert(QLatin1String(name), value);
    }
    return environment;
}

} // namespace PostgresConnection
