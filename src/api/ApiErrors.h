#pragma once

#include <QString>

#include <stdexcept>

namespace ekyc {

// An exchange that ended without an HTTP answer: no network, a failed host lookup or TLS handshake,
// a connection closed early, an address that is not absolute, or a file that cannot be read; also
// a redirect answer, which is not followed.
class NetworkError : public std::runtime_error
{
public:
    explicit NetworkError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// A step API failed (an HTTP status other than 200, a broken answer); the customer has been told
// once already, where a page was there to tell, so a catcher shows nothing more.
class ApiException : public std::runtime_error
{
public:
    explicit ApiException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ekyc
