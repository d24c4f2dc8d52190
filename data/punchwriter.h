#pragma once

#include "punchrow.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <map>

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
 * sent, and the terminal) counts as already there; any other refused row is counted as refused and
 * written to the error log under `logPlace` (unless it is empty). Rows go in several at a time; a batch the
 * database refuses is retried row by row to sort the good rows from the bad. Runs inside
 * the caller's Transaction, whose commit decides whether the stored rows stay.
 */
class PunchWriter
{
public:
    PunchWriter(QSqlDatabase db, QString logPlace);
    ~PunchWriter();
    PunchWriter(const PunchWriter &) = delete;
    PunchWriter &operator=(const PunchWriter &) = delete;

    void write(const QList<PunchRow> &punches, qint32 sensorId, DownloadTally &tally);

private:
    // Over SQLite the rows go straight to its C interface: the general Qt path costs more
    // per row than the database itself, and downloads are bulk work.
    bool writeNative(const QList<PunchRow> &punches, qint32 sensorId);
    sqlite3_stmt *nativeStatementFor(int rows);
    bool writeQt(const QList<PunchRow> &punches, qint32 sensorId);
    QSqlQuery &statementFor(int rows);
    void writeOne(const PunchRow &punch, qint32 sensorId, DownloadTally &tally);

    QSqlDatabase m_db;
    QString m_logPlace;
    sqlite3 *m_native = nullptr;
    std::map<int, sqlite3_stmt *> m_nativeStatements; // by the number of rows they insert
    std::map<int, QSqlQuery> m_statements;
};
