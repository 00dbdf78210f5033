#pragma once

#include "platform/EncodableValue.h"

#include <exception>
#include <optional>
#include <string>

namespace ekyc {

// An error reply on a platform channel, from either side.
class PlatformException : public std::exception
{
public:
    PlatformException(QString code, std::optional<QString> message = std::nullopt, EncodableValue details = {},
                      std::optional<QString> stacktrace = std::nullopt);

    QString code;
    std::optional<QString> message;
    EncodableValue details;
    std::optional<QString> stacktrace;

    // "PlatformException(code, message, details, stacktrace)", absent parts as null.
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

} // namespace ekyc
