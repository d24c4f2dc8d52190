#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;
class HttpWorker;

/**
 * A static web server on 127.0.0.1 for tests, on a free port and a thread of its own (so
 * a test may block while a program talks to it). It answers GET and HEAD with the files of
 * a folder (the query part of an address is ignored) and 404 for anything else, and
 * closes each connection after its answer.
 */
class StaticHttpServer
{
public:
    explicit StaticHttpServer(const QString &root);
    ~StaticHttpServer();

    // False when it cannot listen.
    bool start();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;

    // Silent: connections are accepted but never answered.
    void setSilent(bool silent);
    // Without sizes the answers carry no Content-Length (the body ends with the connection).
    void setAnnounceSizes(bool announce);

    // "METHOD target" of every request so far, in order (target as sent, with its query).
    QStringList requests() const;
    // The value of a header of the last request (empty when it had none).
    QByteArray lastHeader(const QByteArray &name) const;

private:
    QString m_root;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    HttpWorker *m_worker = nullptr;
};
