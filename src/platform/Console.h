#pragma once

#include <QString>

#include <functional>

namespace ekyc {

// The module's only log: plain lines, each a message of the Qt logging category "ekyc.console" at
// info level, so that a host's qInstallMessageHandler and QT_LOGGING_RULES apply to them.
class Console
{
public:
    using Sink = std::function<void(const QString &line)>;

    static void print(const QString &line);

    // Hands the lines the logging rules let through to `sink` instead of Qt's message handler (tests
    // read them); returns the previous sink. An empty sink gives them back to the message handler.
    static Sink setSink(Sink sink);
};

} // namespace ekyc
