/*
 * Serves a folder's files over HTTP from a worker object that lives on a thread owned by
 * StaticHttpServer. start() creates the thread and the worker, moves the worker onto the thread
 * and runs listen() there through a blocking queued call, so the port is known when start()
 * returns. Each connection's bytes are buffered until the blank line that ends the header. The
 * request line and headers are then recorded under a mutex and, unless the server is silent,
 * answered before the connection is closed. The test thread reads the records through that mutex
 * and sets the two switches, which are atomics.
 */
#include "statichttpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <atomic>

// Its slots and socket handlers all run on the server's thread, while requests() and lastHeader()
// are called from the test's thread.
class HttpWorker : public QObject
{
    Q_OBJECT

public:
    explicit HttpWorker(QString root)
        : m_root(std::move(root))
    {
    }

    // These are atomics because the test thread sets them while the worker reads them on each
    // request.
    std::atomic<bool> silent = false;
    std::atomic<bool> announceSizes = true;

    QStringList requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    QByteArray lastHeader(const QByteArray &name) const
    {
        QMutexLocker lock(&m_mutex);
        // A header is matched by the name before its first colon, ignoring case. A line without a
        // colon, or with one at position 0, is skipped. The first match wins, so a repeated header
        // yields its first value.
        for (const QByteArray &line : m_lastHeaders) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }

public slots:
    // Runs on the worker thread through invokeMethod. Port 0 asks the system for a free port, and
    // a return of 0 means listening failed, which start() reports as false.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, &HttpWorker::accept);
        return m_server->serverPort();
    }

private:
    void accept()
    {
        // Drains every pending connection, since one signal may stand for several.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        // Data can arrive in pieces, so the bytes pile up per socket until the header's blank line
        // shows up. Anything after it is ignored.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Splitting on '\n' and then trimming also drops each '\r'. For the request line "GET
        // /a.bin?x=1 HTTP/1.1" the method is GET and the target is /a.bin?x=1.
        QList<QByteArray> lines = buffer.left(end).split('\n');
        m_buffers.remove(socket);
        for (QByteArray &line : lines)
            line = line.trimmed();
        const QList<QByteArray> requestLine = lines.value(0).split(' ');
        const QByteArray method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        {
            // The request is recorded before the silent check, so a silent server still logs what
            // it received.
            QMutexLocker lock(&m_mutex);
            m_requests << QString::fromLatin1(method + ' ' + target);
            m_lastHeaders = lines.mid(1);
        }
        if (silent)
            return;
        answer(socket, method, target);
    }

    void answer(QTcpSocket *socket, const QByteArray &method, const QByteArray &target)
    {
        QByteArray path = target;
        const qsizetype query = path.indexOf('?');
        if (query >= 0)
            path.truncate(query);
        // The query is cut off and the path percent-decoded before the leading '/' is dropped. For
        // example, "/My%20File.lng?t=1" becomes "My File.lng" under the root.
        const QString relative = QUrl::fromPercentEncoding(path);
        QFile file(QDir(m_root).filePath(relative.mid(1)));
        // Any decoded path containing ".." is answered as not found, as is a folder or a file that
        // cannot be opened.
        const bool found = !relative.contains(QLatin1String("..")) && QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly);
        QByteArray head;
        QByteArray body;
        if (!found || (method != "GET" && method != "HEAD")) {
            body = "not found";
            head = "HTTP/1.1 404 Not Found\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        } else {
            body = file.readAll();
            head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
            // Without Content-Length the client can only find the end of the body when the
            // connection closes.
            if (announceSizes)
                head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        // HEAD gets the same head as GET, including the Content-Length, but no body.
        if (method != "HEAD")
            socket->write(body);
        // disconnectFromHost lets the queued writes go out before the socket closes. The
        // disconnected signal then deletes the socket.
        socket->disconnectFromHost();
    }

    QString m_root;
    QTcpServer *m_server = nullptr;
    // Holds the partial headers of each socket and is touched only on the worker thread.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Guards m_requests and m_lastHeaders, which the test thread reads.
    mutable QMutex m_mutex;
    QStringList m_requests;
    QList<QByteArray> m_lastHeaders;
};

StaticHttpServer::StaticHttpServer(const QString &root)
    : m_root(root)
{
}

// quit() ends the thread's loop. Its finished signal deletes the worker, and with it the listening
// server, on that thread. wait() holds the destructor until that is done.
StaticHttpServer::~StaticHttpServer()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

// Must succeed before the setters and getters are used, since they dereference m_worker. The
// blocking call returns only after listen() has run on the new thread and written its result into
// m_port.
bool StaticHttpServer::start()
{
    m_thread = std::make_unique<QThread>();
    m_worker = new HttpWorker(m_root);
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &HttpWorker::listen, Qt::BlockingQueuedConnection, &m_port);
    return m_port != 0;
}

QString StaticHttpServer::baseUrl() const
{
    // Before a successful start the port here is 0.
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void StaticHttpServer::setSilent(bool silent)
{
    m_worker->silent = silent;
}

void StaticHttpServer::setAnnounceSizes(bool announce)
{
    m_worker->announceSizes = announce;
}

QStringList StaticHttpServer::requests() const
{
    return m_worker->requests();
}

QByteArray StaticHttpServer::lastHeader(const QByteArray &name) const
{
    return m_worker->lastHeader(name);
}

#include "statichttpserver.moc"
