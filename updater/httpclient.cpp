/*
 * Sends one GET or HEAD at a time with fixed headers and a transfer timeout. It then blocks in a
 * local event loop until the reply finishes and turns the reply into an HttpResult.
 */
#include "httpclient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

HttpClient::HttpClient(int readTimeoutMs)
    : m_readTimeoutMs(readTimeoutMs)
{
}

QNetworkRequest HttpClient::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    // The headers the update service has always seen from its clients.
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // The transfer timeout aborts the request when no data arrives for this many milliseconds, so
    // wait() does not block indefinitely on a silent server.
    request.setTransferTimeout(m_readTimeoutMs);
    return request;
}

HttpResult HttpClient::get(const QUrl &url, const Progress &progress)
{
    return wait(m_manager.get(request(url)), progress);
}

HttpResult HttpClient::head(const QUrl &url)
{
    return wait(m_manager.head(request(url)), {});
}

HttpResult HttpClient::wait(QNetworkReply *rawReply, const Progress &progress)
{
    // The reply is released with deleteLater rather than deleted, as Qt requires for objects that
    // may still be delivering signals.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(rawReply, [](QNetworkReply *r) { r->deleteLater(); });
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&progress](qint64 received, qint64) { progress(received); });
    // A reply can already be finished, for example after an immediate error. Starting the loop
    // then would wait for a finished signal that has already fired.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    HttpResult result;
    if (!reply->isFinished()) {
        // The application is quitting and ended every event loop.
        reply->abort();
        result.error = reply->errorString();
        return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // The Content-Length is recorded even when the request failed.
    if (length.isValid())
        result.contentLength = length.toLongLong();
    if (reply->error() != QNetworkReply::NoError) {
        // An HTTP error status (404 gives true) is told apart from a failure with no status, such
        // as a timeout or a refused connection.
        result.serverRefused = status.isValid() && status.toInt() >= 400;
        result.error = reply->errorString();
        return result;
    }
    result.body = reply->readAll();
    result.ok = true;
    return result;
}
