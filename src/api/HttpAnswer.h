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

    // The body as text for console lines, in the charset the answer names (UTF-8 when none).
    QString bodyText() const;
};

} // namespace ekyc
