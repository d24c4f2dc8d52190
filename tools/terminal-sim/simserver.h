#pragma once

#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <atomic>
#include <future>

class QTcpServer;
class QTcpSocket;
class TerminalSimulator;

// Serves a stand-in terminal over TCP: every request frame that arrives is answered.
class SimServer : public QObject
{
    Q_OBJECT

public:
    SimServer(TerminalSimulator &terminal, QObject *parent = nullptr);

    // Listens on the address and port (0 picks a free one). Returns false when it cannot.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    QString errorString() const;

private:
    void accept();
    void serve(QTcpSocket *socket);

    TerminalSimulator &m_terminal;
    QTcpServer *m_server;
};

/**
 * Runs a SimServer on a thread of its own, so a client on the calling thread can block
 * while it waits for replies. Loopback only unless told otherwise.
 */
class SimServerThread : public QThread
{
public:
    explicit SimServerThread(TerminalSimulator &terminal, const QHostAddress &address = QHostAddress::LocalHost);
    ~SimServerThread() override;

    // Starts the thread and waits until the server listens; returns its port, or 0.
    quint16 startServing(quint16 port = 0);
    void stopServing();

protected:
    void run() override;

private:
    TerminalSimulator &m_terminal;
    QHostAddress m_address;
    quint16 m_requestedPort = 0;
    std::promise<quint16> m_ready;
};
