#pragma once

#include <QString>

#include <exception>
#include <string>

namespace ekyc {

// The other side has no handler for the channel (an empty reply), or a handler declines the method.
class MissingPluginException : public std::exception
{
public:
    MissingPluginException(const QString &method, const QString &channel)
        : m_text(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
                     .arg(method, channel)
                     .toStdString())
    {
    }

    const char *what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

} // namespace ekyc
