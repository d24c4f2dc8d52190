#pragma once

#include "searchresult.h"
#include "terminalstate.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

// Faults a stand-in terminal can be told to show.
struct SimFaults
{
    int strayBytes = 0;            // bytes of noise before every reply
    int badChecksumCommand = -1;   // replies to this command carry a wrong checksum
    int silentCommand = -1;        // requests with this command get no reply
    int failCommand = -1;          // replies to this command carry status 1...
    int failCommandAfter = 0;      // ...once this many of them went well
    bool emptyBatches = false;     // record and user batches come back empty
    std::optional<quint32> answerNumber; // replies name this device number instead
    bool repeatReplies = false;    // every reply is sent twice
    int staleCommand = -1;         // a reply to this command comes after the previous reply to it again
    int trailingBytes = 0;         // bytes of noise after every reply
    int endlessGarbage = 0;        // in place of a reply, this many bytes a millisecond without a frame start, until the PC hangs up
    int extraRecords = 0;          // record batches carry this many records more than asked for
};

// One request the stand-in terminal received.
struct SimRequest
{
    quint32 deviceNumber = 0;
    quint8 command = 0;
    QByteArray payload;
};

/**
 * A stand-in attendance terminal: answers every command of the protocol from its state
 * and keeps the state consistent (downloads mark punches as read, uploads store employees
 * and templates, initialization clears them). Thread-safe, so a server thread can answer
 * while a test looks at it.
 */
class TerminalSimulator
{
public:
    explicit TerminalSimulator(TerminalState state = TerminalState());

    // The reply bytes to a request frame; empty when the terminal stays silent.
    QByteArray handle(const QByteArray &request);
    // The reply to a LAN search or network-setting datagram; empty when it is not for
    // this terminal (or the terminal is told to stay silent).
    QByteArray handleDatagram(const QByteArray &datagram);
    // Takes the first complete request frame off the front of a stream buffer (bytes
    // before a start marker are dropped).
    static std::optional<QByteArray> takeRequest(QByteArray &buffer);

    TerminalState state() const;
    void setState(const TerminalState &state);
    // What this terminal answers to a LAN search.
    SearchResult searchResult() const;
    SimFaults faults() const;
    void setFaults(const SimFaults &faults);
    // Saves the state to this file after every change (empty: never).
    void setStatePath(const QString &path);
    // The TCP port the terminal is served on, which its search reply announces.
    void setServedPort(quint16 port);
    QList<SimRequest> requests() const;
    void clearRequests();

private:
    QByteArray answer(const SimRequest &request, quint8 &status);
    QByteArray recordBatch(int mode, int wanted);
    QByteArray userBatch(bool first, int wanted);
    SearchResult searchResultLocked() const;
    void changed();

    mutable QMutex m_mutex;
    TerminalState m_state;
    SimFaults m_faults;
    QString m_statePath;
    QList<SimRequest> m_requests;
    QList<int> m_recordCursor; // punches of the running record download
    int m_recordNext = 0;
    QList<int> m_delivered;    // new punches handed out since the last first batch
    bool m_newSession = false; // the running download asked for new punches only
    int m_userNext = 0;
    int m_failCommandSeen = 0;
    quint16 m_servedPort = 0;
    QByteArray m_previousReply; // the last reply to the stale command
};
