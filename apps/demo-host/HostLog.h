#pragma once

#include <QString>

namespace ekyc::demo {

// The demo host's own lines: "[host] …" for what it receives from the module and does, "[walk] …"
// for a walk-through's steps. They are messages of its own logging category, apart from the module's
// "ekyc.console": they show what a host receives, the customer's data included, as a development
// host's log does.
class HostLog
{
public:
    static constexpr const char *category = "demo.host";

    static void print(const QString &line);

    // Writes the module's lines and the demo host's own on stdout, one plain line each (formed by
    // QT_MESSAGE_PATTERN when it is set); every other message goes where it went.
    static void writeToStdout();
};

} // namespace ekyc::demo
