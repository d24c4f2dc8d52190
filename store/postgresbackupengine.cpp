/*
 * Backs up, checks and restores a PostgreSQL database by running pg_dump and pg_restore through
 * G_RunPostgresTool, reaching the server named by m_target. writeCopy dumps in the custom format
 * with verbose output, and tableCounter turns the verbose per-table lines into a percentage.
 * checkCopy runs pg_restore up to three times: it lists the contents, reads every data block to
 * nowhere, then extracts the layout table's rows. Each step can stop with a verdict, from a
 * missing file to a sound archive. restoreCopy first refuses while other sessions use the
 * database, then restores in one transaction from an edited table of contents that leaves the
 * extensions out.
 */
#include "postgresbackupengine.h"

#include "databaseconnection.h"
#include "postgrestools.h"
#include "schemascript.h"
#include "schemaupgrade.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <utility>

namespace {

// Stores the reason only when the caller gave a place for it and returns false, so each failure
// path can end in one return statement.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Percent done from the tool's verbose lines: one line per table it copies.
std::function<void(const QString &)> tableCounter(const BackupProgress &progress, const QString &marker, int tables)
{
    // The count lives on the heap and is shared, so every copy that std::function makes of the
    // lambda adds to the same number.
    auto done = std::make_shared<int>(0);
    return [progress, marker, tables, done](const QString &line) {
        if (line.contains(marker))
            ++*done;
        // The result is capped at 99, so the counter never reports completion by itself. qMax
        // keeps a zero table count from dividing by zero. Example: with 5 tables, 3 matching lines
        // give 3 * 100 / 5 = 60. The empty lines G_RunPostgresTool sends between slices never
        // match the marker, so they only repeat the current value.
        if (progress)
            progress(qMin(99, *done * 100 / qMax(1, tables)));
    };
}

// The own tables of a database of ours and the layout table.
int tableCount()
{
    // Counts the names G_MissingOwnTables returns for an empty list, plus one for
    // punchbook_layout, which checkCopy tests for separately.
    return static_cast<int>(G_MissingOwnTables({}).size()) + 1;
}

} // namespace

PostgresBackupEngine::PostgresBackupEngine(ConnectionString target)
    : m_target(std::move(target))
{
}

QString PostgresBackupEngine::backupFileName() const
{
    // The name is fixed and does not depend on the target.
    return QStringLiteral("VOX_Lite.dump");
}

QStringList PostgresBackupEngine::archiveTables(const QString &contents)
{
    // "226; 1259 16665 TABLE public checkinout owner"
    static const QRegularExpression entry(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+TABLE\\s+\\S+\\s+(\\S+)\\s"));
    // Each line of the listing is tried on its own. Comment lines start with ';' and never match,
    // because the pattern wants a number before the ';'.
    QStringList tables;
    for (const QString &line : contents.split(QLatin1Char('\n'))) {
        // The appended blank lets a name that ends the line still meet the pattern's trailing \s.
        // The example above captures "checkinout".
        const QRegularExpressionMatch match = entry.match(line + QLatin1Char(' '));
        if (match.hasMatch())
            tables << match.captured(1).toLower();
    }
    return tables;
}

QString PostgresBackupEngine::contentsToRestore(const QString &contents)
{
    // Matches entries whose type is EXTENSION or COMMENT - EXTENSION. Every other line, including
    // comments and blank lines, is kept in its place so pg_restore can still read the list.
    static const QRegularExpression extension(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+(EXTENSION|COMMENT - EXTENSION)\\s"));
    QStringList kept;
    for (const QString &line : contents.split(QLatin1Char('\n'))) {
        if (!extension.match(line).hasMatch())
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

bool PostgresBackupEngine::writeCopy(const QString &file, const BackupProgress &progress, QString *error)
{
    // With --verbose, pg_dump writes a "dumping contents of table" line on its error output for
    // each table, and tableCounter counts these lines. The connection goes both into --dbname and
    // into the tool's environment.
    return G_RunPostgresTool(QStringLiteral("pg_dump"),
                             {QStringLiteral("--format=custom"), QStringLiteral("--verbose"), QStringLiteral("--file=") + file,
                              QStringLiteral("--dbname=") + G_PostgresToolDatabase(m_target)},
                             m_target, tableCounter(progress, QStringLiteral("dumping contents of table"), tableCount()), nullptr, error);
}

BackupCheck PostgresBackupEngine::checkCopy(const QString &file)
{
    using Verdict = BackupCheck::Verdict;
    BackupCheck check;
    // Only a regular file counts. A folder or a broken path reads as Missing.
    if (!QFileInfo(file).isFile()) {
        check.verdict = Verdict::Missing;
        return check;
    }
    QByteArray contents;
    // --list reads only the table of contents. If it fails, the file is not an archive pg_restore
    // understands.
    if (!G_RunPostgresTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, m_target, {}, &contents, &check.detail)) {
        check.verdict = Verdict::Unreadable;
        return check;
    }
    // Every data block is read and unpacked: a cut or damaged archive fails here.
    if (!G_RunPostgresTool(QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), file}, m_target, {}, nullptr, &check.detail)) {
        check.verdict = Verdict::Damaged;
        return check;
    }
    // Foreign when any own table or the layout table is absent. The detail then names each missing
    // table, joined by ", ".
    const QStringList tables = archiveTables(QString::fromUtf8(contents));
    QStringList missing = G_MissingOwnTables(tables);
    if (!tables.contains(QLatin1String("punchbook_layout")))
        missing << QStringLiteral("punchbook_layout");
    if (!missing.isEmpty()) {
        check.verdict = Verdict::Foreign;
        check.detail = missing.join(QStringLiteral(", "));
        return check;
    }
    QByteArray layoutRows;
    // Writes only the layout table's rows, as a plain script, to the tool's output, which
    // G_RunPostgresTool collects into layoutRows.
    if (!G_RunPostgresTool(QStringLiteral("pg_restore"),
                           {QStringLiteral("--data-only"), QStringLiteral("--table=punchbook_layout"), QStringLiteral("--file=-"), file},
                           m_target, {}, &layoutRows, &check.detail)) {
        check.verdict = Verdict::Damaged;
        return check;
    }
    // The data of a plain script: "COPY public.punchbook_layout (version) FROM stdin;", the
    // rows, then "\.".
    const QStringList lines = QString::fromUtf8(layoutRows).split(QLatin1Char('\n'));
    // The first row after the COPY line is the version. For example, "COPY public.punchbook_layout
    // (version) FROM stdin;" followed by "3" gives 3. With no COPY line, or nothing after it, the
    // layout is 0 and number stays false.
    const qsizetype copy = lines.indexOf(QRegularExpression(QStringLiteral("^COPY .*punchbook_layout.*FROM stdin;$")));
    bool number = false;
    check.layout = copy >= 0 && copy + 1 < lines.size() ? lines.at(copy + 1).trimmed().toInt(&number) : 0;
    if (!number || check.layout < 1) {
        check.verdict = Verdict::Foreign;
        check.detail = QStringLiteral("punchbook_layout"); // no version in it: not written by us
    } else if (check.layout > G_SchemaVersion()) {
        check.verdict = Verdict::Newer;
    } else {
        check.verdict = Verdict::Sound;
    }
    return check;
}

bool PostgresBackupEngine::restoreCopy(const QString &file, const BackupProgress &progress, QString *error)
{
    // Other PCs working on the database would find its tables gone under them.
    const QString name = QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // why collects the first problem from the pre-check. Empty means the restore may go on.
    QString why;
    // The connection gets a unique name so it cannot clash with connections the program already
    // holds.
    if (!G_OpenConnection(m_target, name, &why))
        return fail(error, why);
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        // Counts the other sessions on this database, leaving out this connection's own backend.
        // It also lists each one as "application (address)", with '?' for an unnamed application
        // and "this computer" for local sockets.
        if (!q.exec(QStringLiteral("select count(*), string_agg(distinct coalesce(nullif(application_name, ''), '?') || ' (' || "
                                   "coalesce(host(client_addr), 'this computer') || ')', ', ') from pg_stat_activity "
                                   "where datname = current_database() and pid <> pg_backend_pid()"))
            || !q.next()) {
            why = q.lastError().text();
        } else if (q.value(0).toInt() > 0) {
            why = QStringLiteral("%1 other connection(s) work on the database: %2. Close the programs on the other computers first")
                      .arg(q.value(0).toString(), q.value(1).toString());
        } else if (!q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"))) {
            why = q.lastError().text();
        }
    }
    // The inner block has already destroyed q, so the connection can be removed here. It is
    // removed whatever the outcome of the pre-check.
    G_RemoveConnection(name);
    if (!why.isEmpty())
        return fail(error, why);

    QByteArray contents;
    if (!G_RunPostgresTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, m_target, {}, &contents, error))
        return false;
    // The temporary file is deleted when list goes out of scope, which is only after pg_restore
    // below has finished. The flush makes sure the tool reads the whole list.
    QTemporaryFile list;
    if (!list.open() || list.write(contentsToRestore(QString::fromUtf8(contents)).toUtf8()) < 0 || !list.flush())
        return fail(error, QStringLiteral("Cannot write the list of what to restore: %1").arg(list.errorString()));
    // --clean --if-exists drops the existing objects before recreating them. --single-transaction
    // together with --exit-on-error rolls back everything on the first error. --no-owner and
    // --no-privileges leave ownership and grants to the connecting user.
    return G_RunPostgresTool(QStringLiteral("pg_restore"),
                             {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                              QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                              QStringLiteral("--verbose"), QStringLiteral("--use-list=") + list.fileName(),
                              QStringLiteral("--dbname=") + G_PostgresToolDatabase(m_target), file},
                             m_target, tableCounter(progress, QStringLiteral("processing data for table"), tableCount()), nullptr, error);
}
