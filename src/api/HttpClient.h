#pragma once

#include "api/HttpAnswer.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ekyc {

// Ordered header rows, sent in this order.
using HeaderMap = QList<std::pair<QString, QString>>;

// Ends an exchange early from outside, for one whose answer no one waits for any more: the
// connection is closed, so the server hears that the client went, and the exchange throws
// NetworkError. Copies end the same exchange; an exchange given one that already ended is not sent.
class RequestAbort
{
public:
    void abort() const;
    bool isAborted() const { return m_state->aborted; }

private:
    friend class HttpClient;
    struct State
    {
        bool aborted = false;
        // Closes the running exchange's connection; empty while none runs.
        std::function<void()> closeConnection;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// One HTTP exchange on a fresh network manager (no connection, cookie or cache shared between
// requests), with TLS verification on and no redirect followed.
class HttpClient
{
public:
    enum class Deadline {
        None,          // wait as long as it takes
        WholeExchange, // the limit runs from the send to the last body byte
        AfterBodySent, // the limit runs from when the body has been sent; each piece of the body
                       // that goes out starts it again, so a slow but moving upload is not cut
    };

    struct Request
    {
        QByteArray method; // "GET" or "POST"
        QString url;
        HeaderMap headers;
        std::optional<QByteArray> body;
    };

    // Answers are JSON documents of a few kilobytes; a larger one is refused.
    static constexpr qint64 maxAnswerSize = 16 * 1024 * 1024;

    // The answer, or nullopt when the limit passed first. A late answer is not cancelled, only
    // dropped. Throws NetworkError when the exchange ends without an HTTP answer (`abort` included),
    // for a redirect, which is never followed, and for an answer above maxAnswerSize.
    static QCoro::Task<std::optional<HttpAnswer>> send(Request request, Deadline deadline,
                                                      std::chrono::milliseconds limit = {}, RequestAbort abort = {});

    // Certificate authorities trusted besides the system's (a host's private CA, a test CA).
    static void setExtraCaCertificates(const QList<QSslCertificate> &certificates);
    // The TLS settings every request gets: the application's default ones, trusting the system's
    // CAs and the extra ones.
    static QSslConfiguration tlsConfiguration();
};

} // namespace ekyc
