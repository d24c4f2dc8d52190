/*
 * Connects a TerminalSimulator to the network. SimServer accepts TCP clients, collects their bytes
 * per socket, lets TerminalSimulator::takeRequest cut out complete requests and writes back each
 * reply from handle. UDP datagrams go one at a time through handleDatagram, and any reply returns
 * to the sender. SimServerThread builds a SimServer inside its own run(), so the server's sockets
 * and event loop live on that thread. startServing hands the bound port back through a promise.
 */
#include "simserver.h"

#include "terminalsimulator.h"

#include <QTcpServer>
#include <QTimer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QNetworkDatagram>

SimServer::SimServer(TerminalSimulator &terminal, QObject *parent)
    : QObject(parent)
    , m_terminal(terminal)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SimServer::accept);
}

bool SimServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port))
        return false;
    // The port is read back after listening, so a request for port 0 passes the real port on to
    // the terminal.
    m_terminal.setServedPort(m_server->serverPort());
    return true;
}

quint16 SimServer::port() const
{
    return m_server->serverPort();
}

bool SimServer::listenUdp(const QHostAddress &address, quint16 port)
{
    m_udp = new QUdpSocket(this);
    if (!m_udp->bind(address, port))
        return false;
    connect(m_udp, &QUdpSocket::readyRead, this, &SimServer::serveDatagrams);
    return true;
}

quint16 SimServer::udpPort() const
{
    return m_udp ? m_udp->localPort() : 0;
}

void SimServer::serveDatagrams()
{
    // Every queued datagram is handled here, because one readyRead can cover several. An empty
    // reply means no answer is sent.
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        const QByteArray reply = m_terminal.handleDatagram(datagram.data());
        if (!reply.isEmpty())
            m_udp->writeDatagram(reply, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}

QString SimServer::errorString() const
{
    return m_server->errorString();
}

void SimServer::accept()
{
    // Several connections may be pending for one signal, so the loop drains them all. Each socket
    // deletes itself when its client disconnects.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimServer::serve(QTcpSocket *socket)
{
    // The "pending" property holds bytes of an unfinished request from earlier reads, so a frame
    // split across TCP segments is joined again.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    while (const auto request = TerminalSimulator::takeRequest(buffer)) {
        const QByteArray reply = m_terminal.handle(*request);
        // A terminal gone wrong this way sends noise in place of every reply.
        if (const int garbage = m_terminal.faults().endlessGarbage; garbage > 0)
            streamGarbage(socket, garbage);
        else if (!reply.isEmpty())
            socket->write(reply);
    }
    // Whatever takeRequest left in the buffer is kept for the next readyRead.
    socket->setProperty("pending", buffer);
}

void SimServer::streamGarbage(QTcpSocket *socket, int bytesPerMs)
{
    // The timer's object name marks a stream as already running, so later requests on the same
    // socket do not start a second one.
    if (socket->findChild<QTimer *>(QStringLiteral("garbage")))
        return;
    // Until the PC hangs up; a cap keeps a forgotten demo from writing without end.
    const qint64 Chunk = bytesPerMs;
    // At 1000 bytes per millisecond, this 64 MiB cap is reached after about 67 seconds.
    constexpr qint64 Cap = 64 * 1024 * 1024;
    auto *timer = new QTimer(socket);
    timer->setObjectName(QStringLiteral("garbage"));
    timer->setInterval(1);
    auto *written = new qint64(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, written, Chunk] {
        if (socket->state() != QAbstractSocket::ConnectedState || *written >= Cap) {
            timer->stop();
            return;
        }
        // Writing only while fewer than four chunks are queued keeps the socket's buffer from
        // growing when the client does not read.
        if (socket->bytesToWrite() < 4 * Chunk) {
            socket->write(QByteArray(Chunk, '\x17'));
            *written += Chunk;
        }
    });
    // The counter is freed when the timer dies, which happens together with its parent socket.
    connect(timer, &QObject::destroyed, [written] { delete written; });
    timer->start();
}

SimServerThread::SimServerThread(TerminalSimulator &terminal, const QHostAddress &address)
    : m_terminal(terminal)
    , m_address(address)
{
}

SimServerThread::~SimServerThread()
{
    stopServing();
}

quint16 SimServerThread::startServing(quint16 port, bool withUdp)
{
    m_requestedPort = port;
    m_withUdp = withUdp;
    // A promise can be fulfilled only once, so each start gets a new one.
    m_ready = std::promise<quint16>();
    std::future<quint16> ready = m_ready.get_future();
    start();
    // This blocks until run() reports the port or 0.
    return ready.get();
}

void SimServerThread::stopServing()
{
    if (isRunning()) {
        quit();
        wait();
    }
}

void SimServerThread::run()
{
    // The server is created inside run(), so its sockets belong to this thread and are served by
    // exec() below.
    SimServer server(m_terminal);
    if (!server.listen(m_address, m_requestedPort) || (m_withUdp && !server.listenUdp(m_address, 0))) {
        // 0 signals failure, and returning without exec() ends the thread.
        m_ready.set_value(0);
        return;
    }
    // The UDP port is stored before set_value, so a caller that reads udpPort() after startServing
    // sees it.
    m_udpPort = server.udpPort();
    m_ready.set_value(server.port());
    exec();
}
