#pragma once

#include <QString>

#include <functional>

namespace ekyc {

// The module's only log: plain lines on stdout. Tests swap the sink to read what was printed.
class Console
{
public:
    using Sink = std::function<void(const QString &line)>;

    static void print(const QString &line);

    // Returns the previous sink; an empty sink restores stdout.
    static Sink setSink(Sink sink);
};

} // namespace ekyc
