/*
 * Streams punch rows into a PostgreSQL table with COPY FROM STDIN over the libpq connection behind
 * a Qt database. begin starts the COPY, each add encodes a batch as tab-separated lines and sends
 * it at once, and end or abandon closes the stream. collectResult drains every result so the
 * connection is usable again. The destructor abandons a stream that is still open.
 */
#include "punchcopy.h"

#include "databaseconnection.h"
#include "transaction.h"

#include <libpq-fe.h>
#include <poll.h>

namespace {

void appendNumber(QByteArray &out, qint64 value)
{
    char digits[24];
    int at = sizeof digits;
    const bool negative = value < 0;
    // Negating in unsigned keeps the lowest qint64 in range. Digits fill from the end: -42 writes
    // '2', '4', then '-', and "-42" is appended.
    quint64 rest = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative)
        digits[--at] = '-';
    // 24 bytes hold the longest value, 19 digits and a sign.
    out.append(digits + at, static_cast<qsizetype>(sizeof digits - at));
}

// COPY's text form gives backslash, tab and line ends a meaning of their own.
void appendText(QByteArray &out, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            out.append("\\\\");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        default:
            out.append(c);
        }
    }
}

} // namespace

PunchCopy::PunchCopy(const QSqlDatabase &db, Target target)
    : m_connection(G_ServerConnection(db))
    , m_target(target)
{
}

PunchCopy::~PunchCopy()
{
    abandon();
}

bool PunchCopy::possible(const QSqlDatabase &db)
{
    PGconn *connection = G_ServerConnection(db);
    // Besides a libpq connection, an open Transaction is required and libpq must report idle in a
    // transaction, which excludes a running command and a failed transaction.
    return connection && Transaction::depth(db) > 0 && PQtransactionStatus(connection) == PQTRANS_INTRANS;
}

bool PunchCopy::begin(QString *error)
{
    // A second begin on an open stream, or a connection that is not libpq's, is refused.
    if (!m_connection || m_open) {
        *error = QStringLiteral("No stream can begin on this connection");
        return false;
    }
    // The rows' text below follows the order of PunchColumns.
    const QByteArray statement = QByteArray("copy ") + (m_target == Target::Checkinout ? "Checkinout" : "pg_temp.pb_incoming") + " ("
                                 + PunchColumns + ") from stdin";
    PGresult *result = PQexec(m_connection, statement.constData());
    // PGRES_COPY_IN means the server waits for rows; any other status, such as an unknown table,
    // yields the server's message.
    const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
    if (!copying)
        *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    m_open = copying;
    return copying;
}

bool PunchCopy::add(const QList<PunchRow> &punches, qint32 sensorId)
{
    if (!m_open)
        return false;
    // The buffer is cleared and reused, so each batch need not allocate anew.
    m_line.clear();
    for (const PunchRow &punch : punches) {
        appendNumber(m_line, punch.userId);
        m_line.append('\t');
        appendText(m_line, punch.checkTime.toDbText().toUtf8());
        // After the user id and the time, these five values follow PunchColumns' order. Only the
        // time is text, so only it needs escaping.
        for (const qint64 value : {qint64(punch.checkType), qint64(sensorId), qint64(punch.backCode), qint64(punch.workCode), qint64(punch.openDoor ? 1 : 0)}) {
            m_line.append('\t');
            appendNumber(m_line, value);
        }
        m_line.append('\n');
    }
    // Sent at once, so that the server works on these rows while the terminal sends more.
    if (PQputCopyData(m_connection, m_line.constData(), static_cast<int>(m_line.size())) == 1 && PQflush(m_connection) == 0)
        return true;
    // The stream stays open; end then reports the failure and abandons it.
    m_broken = true;
    return false;
}

bool PunchCopy::serverSpoke() const
{
    if (!m_open)
        return false;
    pollfd socket{PQsocket(m_connection), POLLIN, 0};
    // A zero timeout makes poll only look: readable means the server has sent something.
    return socket.fd >= 0 && poll(&socket, 1, 0) > 0;
}

bool PunchCopy::end(QString *error)
{
    if (!m_open) {
        *error = QStringLiteral("No stream is open");
        return false;
    }
    if (m_broken) {
        *error = QStringLiteral("Rows could not be sent: ") + QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        abandon();
        return false;
    }
    // Cleared first, so that a later abandon or the destructor does not end the stream again.
    m_open = false;
    if (PQputCopyEnd(m_connection, nullptr) != 1) {
        *error = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        // Results are drained even here; a null error keeps the message taken above.
        collectResult(nullptr);
        return false;
    }
    return collectResult(error);
}

void PunchCopy::abandon()
{
    if (!m_open)
        return;
    m_open = false;
    // Ending with an error message makes the server fail the COPY, so none of its rows are kept.
    PQputCopyEnd(m_connection, "abandoned by the client");
    collectResult(nullptr);
}

bool PunchCopy::collectResult(QString *error)
{
    // Every result is read, so that the connection is idle again for the next statement.
    bool stored = false;
    QString words;
    // PQgetResult returns null once no result is left.
    while (PGresult *result = PQgetResult(m_connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COPY_IN) {
            // The end was not sent, though the connection holds (the client library ran
            // out of memory): once more, then give up.
            PQclear(result);
            if (PQputCopyEnd(m_connection, "ended by the client") == 1)
                continue;
            break;
        }
        if (status == PGRES_COMMAND_OK) {
            stored = true;
        } else {
            // A failure after an earlier success still leaves stored false; only the first
            // failure's message is kept.
            stored = false;
            if (words.isEmpty())
                words = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        PQclear(result);
    }
    // Without any result message, the connection's own message is used.
    if (!stored && words.isEmpty())
        words = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
    if (error && !stored)
        *error = words;
    return stored;
}
