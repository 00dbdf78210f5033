#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ekyc {

// An HTTP answer as received: status code, headers and body bytes.
struct HttpAnswer
{
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The client has already shown the customer a message about this answer (its time-out, a failed
    // POST or upload, the server's refusal): whoever handles it further adds none of its own.
    bool told = false;

    // The body as text for console lines, in the charset the answer names (UTF-8 when none).
    QString bodyText() const;
    // The answer as its console line shows it: "HTTP", its status code, and its body as `printable`
    // shows it (which masks what the console must not carry), so that even a body that cannot be
    // shown tells a 500 from a 502.
    QString printed(QString (*printable)(const QString &body)) const;
    // "HTTP" and the status code alone, for an answer whose body is not printed.
    QString printedStatus() const;
};

} // namespace ekyc
