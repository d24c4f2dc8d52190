#pragma once

#include "dbresult.h"
#include "punchcopy.h"
#include "punchrow.h"
#include "transaction.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <map>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// What a punch download or import did.
struct DownloadTally
{
    int stored = 0;         // new rows in Checkinout
    int alreadyThere = 0;   // punches the database already held
    int refused = 0;        // rows the database refused for another reason
};

/**
 * Stores punches in Checkinout. A record the table already holds (every field the terminal
 * sent, and the terminal) counts as already there; any other refused row is counted as
 * refused, and the last of them is written to the error log under `logPlace` (unless it is
 * empty) when the writer ends. Rows go in several at a time, with the engine's "insert
 * unless already there"; a batch refused for one of its rows (a constraint) is retried row
 * by row to sort the good rows from the bad.
 *
 * On a server, inside a transaction, the rows are streamed (PunchCopy) and counted when the
 * stream ends. A stream the server refuses (it met a punch already there) goes again, with
 * everything after it, into a staging table, from which one "insert unless already there"
 * takes it at the end; should that be refused too (a row the table does not take), the
 * rows are stored the ordinary way. Between the first write() and finish() the
 * connection serves nothing else: a statement run on it meanwhile (from an event handler
 * while the terminal is awaited) would end the stream or wait for ever.
 *
 * Runs inside the caller's Transaction, whose commit decides whether the stored rows stay;
 * finish() must come before that commit, also after a terminal failed, as rows written
 * since the last finish() may not be in the database yet. A refusal that is not about a row (a lock held by another program, a full disk, a
 * read-only file, a server that went away) or one after which the database has dropped the
 * caller's transaction makes write() fail at once: the caller must stop, as nothing it
 * wrote is kept.
 */
class PunchWriter
{
public:
    PunchWriter(QSqlDatabase db, QString logPlace);
    ~PunchWriter();
    PunchWriter(const PunchWriter &) = delete;
    PunchWriter &operator=(const PunchWriter &) = delete;

    // Adds to `tally` what the rows did, or (while streaming) what earlier rows did.
    DbResult write(const QList<PunchRow> &punches, qint32 sensorId, DownloadTally &tally);
    // Stores whatever is still on its way and adds it to `tally`.
    DbResult finish(DownloadTally &tally);
    // The database's words for the last refused row, followed by its values; empty when
    // no row was refused.
    const QString &lastRefusal() const { return m_lastRefusal; }

private:
    // Over SQLite the rows go straight to its C interface: the general Qt path costs more
    // per row than the database itself, and downloads are bulk work.
    // Each writes the batch in one statement and puts the number of new rows in *inserted;
    // on failure *error gets the database's words and *rowLevel whether a single row's
    // values caused it.
    bool writeNative(const QList<PunchRow> &punches, qint32 sensorId, int *inserted, QString *error, bool *rowLevel);
    sqlite3_stmt *nativeStatementFor(int rows);
    bool writeQt(const QList<PunchRow> &punches, qint32 sensorId, int *inserted, QString *error, bool *rowLevel);
    QSqlQuery &statementFor(int rows);
    DbResult writeBatch(const QList<PunchRow> &punches, qint32 sensorId, DownloadTally &tally);
    DbResult writeOne(const PunchRow &punch, qint32 sensorId, DownloadTally &tally);
    bool startStream();
    // Ends the open stream; after a refusal its rows go the next way.
    DbResult endStream(DownloadTally &tally);
    // Moves the staged rows into Checkinout; *inserted gets the number of new ones.
    bool moveStaged(int *inserted, QString *error);
    // Whether the database still holds the caller's transaction open.
    bool transactionLost() const;

    QSqlDatabase m_db;
    QString m_logPlace;
    sqlite3 *m_native = nullptr;
    std::map<int, sqlite3_stmt *> m_nativeStatements; // by the number of rows they insert
    std::map<int, QSqlQuery> m_statements;
    QString m_lastRefusal; // for the error log, written once when the writer ends

    struct StreamedBatch
    {
        QList<PunchRow> punches;
        qint32 sensorId = 0;
    };
    // How rows go to a server, from the fastest way to the most patient.
    enum class ServerWay { Direct, Staged, Ordinary };
    ServerWay m_way = ServerWay::Ordinary;
    std::unique_ptr<PunchCopy> m_stream;
    std::optional<Transaction> m_streamSavepoint;
    QList<StreamedBatch> m_streamed; // the open stream's rows, kept for a refusal
};
