/*
 * Parses a semicolon-separated "key=value" database setting into named fields and checks it. Keys
 * match without regard to case and may have aliases. A password key is only noted, never kept, so
 * problem can refuse it. problem returns the first fault as text, or an empty string. describe
 * gives a short name of the target for messages.
 */
#include "connectionstring.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool is(const QString &key, const char *name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Server fields go into the client library's "key=value" connection text, so they are kept
// to characters that need no quoting there.
bool plainField(const QString &value)
{
    // The * allows an empty value, so unset fields pass this check.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:/@+-]*$"));
    return plain.match(value).hasMatch();
}

} // namespace

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    // Pairs without '=' are skipped, and a repeated key keeps its last value.
    for (const QString &pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first '=' splits the pair, so a value may itself contain '='.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1).trimmed();
        if (is(key, "Provider"))
            result.provider = value;
        else if (is(key, "Data Source"))
            result.dataSource = value;
        else if (is(key, "Host") || is(key, "Server"))
            result.host = value;
        else if (is(key, "Port"))
            result.port = value;
        else if (is(key, "Database"))
            result.database = value;
        else if (is(key, "User") || is(key, "User ID") || is(key, "Username"))
            result.user = value;
        else if (is(key, "Service"))
            result.service = value;
        else if (is(key, "Password") || is(key, "Pwd") || is(key, "Jet OLEDB:Database Password"))
            result.carriesPassword = true;
    }
    return result;
}

QString ConnectionString::driverName() const
{
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("QSQLITE");
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("QPSQL");
    return QString();
}

// The checks run in order: provider, password, then either the file target or the server fields.
// The first fault found is the one reported.
QString ConnectionString::problem() const
{
    if (driverName().isEmpty())
        return QStringLiteral("Unknown database provider \"%1\"").arg(provider);
    if (carriesPassword)
        return QStringLiteral("The database setting must not carry a password; put it into the password file "
                              "(~/.pgpass) or the service file of the database client");
    if (!isServer())
        return dataSource.isEmpty() ? QStringLiteral("The database setting names no \"Data Source\"") : QString();
    for (const QString &field : {host, port, database, user, service}) {
        if (!plainField(field))
            return QStringLiteral("The database setting holds \"%1\", which is no host, port, database, user or service name").arg(field);
    }
    // A port such as "abc" or "0" converts to 0 and is refused.
    if (!port.isEmpty() && port.toUInt() == 0)
        return QStringLiteral("The database setting names port \"%1\", which is no port number").arg(port);
    if (service.isEmpty() && database.isEmpty())
        return QStringLiteral("The database setting names neither a \"Database\" nor a \"Service\"");
    return QString();
}

// For a server target: database "pay" with host "db1" gives "pay on db1". A service with no
// database gives "service x".
QString ConnectionString::describe() const
{
    if (!isServer())
        return dataSource;
    if (!service.isEmpty())
        return database.isEmpty() ? QStringLiteral("service %1").arg(service) : QStringLiteral("%1 (service %2)").arg(database, service);
    return host.isEmpty() ? database : QStringLiteral("%1 on %2").arg(database, host);
}
