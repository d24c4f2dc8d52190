#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <functional>

// The result of one request.
struct HttpResult
{
    bool ok = false;
    // The server answered, but with an error status (404 and the like).
    bool serverRefused = false;
    QByteArray body;
    // The announced Content-Length; -1 when the server announced none.
    qint64 contentLength = -1;
    QString error;
};

/**
 * The updater's HTTP(S) client: one request at a time, waited for with a local event loop,
 * with the fixed headers the update service has always received. A request fails when it
 * receives nothing for readTimeoutMs, so a service that never answers cannot hold the
 * caller forever.
 */
class HttpClient
{
public:
    explicit HttpClient(int readTimeoutMs);

    // Called with the number of bytes received so far for this request.
    using Progress = std::function<void(qint64 received)>;

    HttpResult get(const QUrl &url, const Progress &progress = {});
    HttpResult head(const QUrl &url);

private:
    QNetworkRequest request(const QUrl &url) const;
    HttpResult wait(QNetworkReply *reply, const Progress &progress);

    QNetworkAccessManager m_manager;
    int m_readTimeoutMs;
};
