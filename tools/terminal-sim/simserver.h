#pragma once

#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <atomic>
#include <future>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;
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
    // Also answers LAN searches and network settings on this UDP port (0 picks one).
    bool listenUdp(const QHostAddress &address, quint16 port);
    quint16 udpPort() const;
    QString errorString() const;

private:
    void accept();
    void serve(QTcpSocket *socket);
    void streamGarbage(QTcpSocket *socket, int bytesPerMs);
    void serveDatagrams();

    TerminalSimulator &m_terminal;
    QTcpServer *m_server;
    QUdpSocket *m_udp = nullptr;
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
    // With withUdp the terminal also answers on a free UDP port (udpPort()).
    quint16 startServing(quint16 port = 0, bool withUdp = false);
    quint16 udpPort() const { return m_udpPort; }
    void stopServing();

protected:
    void run() override;

private:
    TerminalSimulator &m_terminal;
    QHostAddress m_address;
    quint16 m_requestedPort = 0;
    bool m_withUdp = false;
    std::atomic<quint16> m_udpPort = 0;
    std::promise<quint16> m_ready;
};
