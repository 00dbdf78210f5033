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
    void dispose();

    const int milliseconds;

private:
    Timer _timer;
};

} // namespace ekyc
