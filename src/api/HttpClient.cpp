#include "api/HttpClient.h"

#include "api/ApiErrors.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <memory>

namespace ekyc {

namespace {

// The system's CAs and the extra ones, read once when extra ones are set; empty without them.
QList<QSslCertificate> &systemAndExtraCaCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

// Suspends until the reply finished (true) or its deadline passed (false).
class FinishedOrDeadline
{
public:
    FinishedOrDeadline(QNetworkReply *reply, HttpClient::Deadline deadline, std::chrono::milliseconds limit)
        : m_reply(reply), m_deadline(deadline), m_limit(limit)
    {
    }

    bool await_ready() const { return m_reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        state->handle = handle;
        // Resumed from the event loop, never inside the reply's own signal.
        const auto settle = [state](bool finished) {
            if (state->settled)
                return;
            state->settled = true;
            state->finished = finished;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [state] { state->handle.resume(); },
                                      Qt::QueuedConnection);
        };
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [settle] { settle(true); });
        if (m_deadline == HttpClient::Deadline::None)
            return;
        auto *timer = new QTimer(m_reply);
        timer->setSingleShot(true);
        timer->setInterval(m_limit);
        QObject::connect(timer, &QTimer::timeout, m_reply, [settle] { settle(false); });
        timer->start();
        if (m_deadline == HttpClient::Deadline::AfterBodySent)
            QObject::connect(m_reply, &QNetworkReply::uploadProgress, timer, [timer] { timer->start(); });
    }

    // Not suspended at all: the reply had already finished.
    bool await_resume() const { return m_state->settled ? m_state->finished : true; }

private:
    struct State
    {
        std::coroutine_handle<> handle;
        bool settled = false;
        bool finished = false;
    };

    QNetworkReply *m_reply;
    HttpClient::Deadline m_deadline;
    std::chrono::milliseconds m_limit;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Errors Qt reports for an answer that did arrive with an HTTP status (4xx, 5xx).
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// The path as Qt's HTTP backend puts it on the request line: with its dot segments resolved.
QByteArray pathOnTheWire(const QUrl &url, QUrl::FormattingOptions normalise)
{
    return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveQuery | QUrl::RemoveFragment
                         | QUrl::FullyEncoded | normalise);
}

// The server must see the path as written ("//user-api/…" on a base URL whose path is "/"), but
// resolving dot segments in Qt 6.4 also merges a leading "//". A "/." in front resolves back to the
// path as written, so it is added only where that brings the path through unchanged.
QUrl requestUrl(const QString &text)
{
    QUrl url(text);
    const QByteArray written = pathOnTheWire(url, {});
    if (pathOnTheWire(url, QUrl::NormalizePathSegments) == written)
        return url;
    QUrl guarded = url;
    guarded.setPath(QStringLiteral("/.") + url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return pathOnTheWire(guarded, QUrl::NormalizePathSegments) == written ? guarded : url;
}

} // namespace

void RequestAbort::abort() const
{
    m_state->aborted = true;
    if (const auto close = std::exchange(m_state->closeConnection, {}))
        close();
}

QCoro::Task<std::optional<HttpAnswer>> HttpClient::send(Request request, Deadline deadline, std::chrono::milliseconds limit,
                                                        RequestAbort abort)
{
    if (abort.isAborted())
        throw NetworkError(QStringLiteral("the request was abandoned before it was sent"));
    QNetworkRequest networkRequest{requestUrl(request.url)};
    for (const auto &[name, value] : request.headers) {
        // A null value would remove the header; an empty one is still sent.
        networkRequest.setRawHeader(name.toUtf8(), value.isEmpty() ? QByteArray("") : value.toUtf8());
    }
    // The token, the back-office keys and the OTP body must not follow a redirect to anywhere.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setSslConfiguration(tlsConfiguration());

    auto *manager = new QNetworkAccessManager;
    QNetworkReply *reply = request.body ? manager->sendCustomRequest(networkRequest, request.method, *request.body)
                                        : manager->sendCustomRequest(networkRequest, request.method);

    // Qt keeps the whole answer in memory: one that grows past the limit is cut off.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64 total) {
        if (!*tooLarge && std::max(received, total) > maxAnswerSize) {
            *tooLarge = true;
            reply->abort();
        }
    });

    abort.m_state->closeConnection = [reply = QPointer<QNetworkReply>(reply)] {
        if (reply)
            reply->abort();
    };
    FinishedOrDeadline wait(reply, deadline, limit);
    const bool finished = co_await wait;
    abort.m_state->closeConnection = nullptr;
    if (!finished) {
        // The manager goes once the late answer is in.
        QObject::connect(reply, &QNetworkReply::finished, manager, &QObject::deleteLater);
        co_return std::nullopt;
    }

    if (abort.isAborted()) {
        manager->deleteLater();
        throw NetworkError(QStringLiteral("the request was abandoned"));
    }
    if (*tooLarge) {
        manager->deleteLater();
        throw NetworkError(QStringLiteral("the answer is larger than %1 MB").arg(maxAnswerSize / (1024 * 1024)));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    HttpAnswer answer;
    answer.statusCode = status.toInt();
    answer.headers = reply->rawHeaderPairs();
    answer.body = reply->readAll();
    const QString errorText = reply->errorString();
    manager->deleteLater();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error)))
        throw NetworkError(errorText);
    if (answer.statusCode >= 300 && answer.statusCode < 400)
        throw NetworkError(QStringLiteral("the server answered with a redirect (%1), which is not followed").arg(answer.statusCode));
    co_return answer;
}

QSslConfiguration HttpClient::tlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Naming any CA ends Qt's lookup in the system's store, so the system's CAs are named with them.
    if (!systemAndExtraCaCertificates().isEmpty())
        tls.setCaCertificates(tls.caCertificates() + systemAndExtraCaCertificates());
    return tls;
}

void HttpClient::setExtraCaCertificates(const QList<QSslCertificate> &certificates)
{
    systemAndExtraCaCertificates() =
        certificates.isEmpty() ? QList<QSslCertificate>() : QSslConfiguration::systemCaCertificates() + certificates;
}

} // namespace ekyc
