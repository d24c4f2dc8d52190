/*
 * Runs a PostgreSQL client program as a child process with the target's connection in its
 * environment. The process is polled in 100 ms slices, so its output is collected and its error
 * output is split into lines for the caller while it runs. When the tool fails, the error text is
 * taken from the lines on its error output that report errors. G_PostgresToolDatabase builds the
 * keyword=value connection text passed as --dbname.
 */
#include "postgrestools.h"

#include "postgresconnection.h"

#include <QProcess>

namespace {

// The length of one poll slice, and so also how often `line` hears an empty string.
constexpr int SliceMs = 100;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool G_RunPostgresTool(const QString &program, const QStringList &arguments, const ConnectionString &target,
                       const std::function<void(const QString &line)> &line, QByteArray *output, QString *error)
{
    QProcess process;
    process.setProcessEnvironment(PostgresConnection::toolEnvironment(target));
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    // Fails, for example, when the program cannot be found on the search path.
    if (!process.waitForStarted())
        return fail(error, QStringLiteral("%1 could not be started (%2); install the PostgreSQL client tools").arg(program, process.errorString()));
    QByteArray collected;
    QByteArray errors;
    QByteArray pending;
    // pending holds an unfinished last line until its newline arrives. errors keeps the whole text
    // for the failure message.
    auto readErrors = [&]() {
        const QByteArray chunk = process.readAllStandardError();
        errors += chunk;
        pending += chunk;
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            if (line)
                line(QString::fromLocal8Bit(pending.left(end)));
            pending.remove(0, end + 1);
        }
    };
    // The tool runs as long as the database takes; the caller hears from it between slices.
    while (!process.waitForFinished(SliceMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        collected += process.readAllStandardOutput();
        readErrors();
        // The empty string lets the caller act each slice even while the tool says nothing.
        if (line)
            line(QString());
    }
    // Whatever the tool wrote between the last slice and its exit is collected here.
    collected += process.readAllStandardOutput();
    readErrors();
    if (output)
        *output = collected;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The last lines say why; the verbose lines before them only what went well.
        QStringList said = QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList problems;
        for (const QString &text : std::as_const(said)) {
            if (text.contains(QLatin1String("error:")) || text.contains(QLatin1String("FATAL")) || text.contains(QLatin1String("fatal:")))
                problems << text.trimmed();
        }
        if (problems.isEmpty())
            problems = said.mid(qMax<qsizetype>(0, said.size() - 3));
        return fail(error, QStringLiteral("%1 failed: %2").arg(program, problems.isEmpty() ? process.errorString() : problems.join(QLatin1Char(' '))));
    }
    return true;
}

QString G_PostgresToolDatabase(const ConnectionString &target)
{
    // Only non-empty fields are included, and application_name always is. For example, a host of
    // db1 and a database of punch give "host=db1 dbname=punch application_name=Punchbook".
    QStringList fields;
    const std::pair<const char *, QString> given[] = {
        {"host", target.host}, {"port", target.port}, {"dbname", target.database}, {"user", target.user}, {"service", target.service},
    };
    for (const auto &[name, value] : given) {
        if (!value.isEmpty())
            fields << QLatin1String(name) + QLatin1Char('=') + value;
    }
    fields << QStringLiteral("application_name=") + PostgresConnection::applicationName();
    return fields.join(QLatin1Char(' '));
}
