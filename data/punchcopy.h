#pragma once

#include "punchrow.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct pg_conn;

/**
 * Punches streamed into Checkinout with a server's COPY while a terminal is still sending.
 * A statement per batch makes every batch wait for the server's answer; a stream lets the
 * server store one batch while the next one travels.
 *
 * COPY knows no "unless already there": a punch the table holds, or one that comes twice,
 * makes the server refuse the whole stream. The caller runs each stream in a savepoint and,
 * after a refusal, stores the same rows another way.
 *
 * While a stream is open the connection serves nothing else.
 */
class PunchCopy
{
public:
    // Rows go into Checkinout, or into the connection's staging table (see PunchWriter).
    enum class Target { Checkinout, Staging };

    PunchCopy(const QSqlDatabase &db, Target target);
    ~PunchCopy();
    PunchCopy(const PunchCopy &) = delete;
    PunchCopy &operator=(const PunchCopy &) = delete;

    // Whether `db` is a server connection that can stream now: idle inside a transaction.
    static bool possible(const QSqlDatabase &db);

    bool begin(QString *error);
    bool isOpen() const { return m_open; }
    // Sends the rows on; false when the connection cannot take them, after which the stream
    // stores nothing.
    bool add(const QList<PunchRow> &punches, qint32 sensorId);
    // During a COPY the server speaks only to refuse it (or, rarely, with a notice): when it
    // has, the stream is best ended now rather than fed rows it throws away.
    bool serverSpoke() const;
    // Ends the stream. True when the server stored every row; otherwise *error has its words
    // and nothing of the stream is stored.
    bool end(QString *error);
    // Ends an open stream so that nothing of it is stored.
    void abandon();

private:
    bool collectResult(QString *error);

    pg_conn *m_connection = nullptr;
    Target m_target;
    bool m_open = false;
    bool m_broken = false; // rows were not sent
    QByteArray m_line; // reused for each batch's text
};
