#pragma once

#include "platform/Timer.h"

#include <functional>

namespace ekyc {

// Leading-edge throttle: an action runs at once, then further calls are dropped for `milliseconds`.
class Throttler
{
public:
    explicit Throttler(int milliseconds);
    Throttler(const Throttler &) = delete;
    Throttler &operator=(const Throttler &) = delete;

    // An exception of the action reaches the caller, and then no quiet interval starts.
    void run(const std::function<void()> &action);
    // The same, but every call, run or dropped, starts the quiet interval again: of calls closer
    // together than `milliseconds` only the first runs.
    void runUnlessRecent(const std::function<void()> &action);
    void dispose();

    const int milliseconds;

private:
    Timer _timer;
};

} // namespace ekyc
