#pragma once

#include <QtGlobal>

#include <functional>

namespace ekyc {

// Time source for everything the module schedules. The real clock runs on Qt timers; tests install a
// fake one and advance it by hand.
class Clock
{
public:
    using TimerId = quint64;

    Clock();
    virtual ~Clock();
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    // Monotonic milliseconds.
    virtual qint64 now() const = 0;
    // Calls `fire` once, on the UI thread, `ms` after now; never during this call, even for 0 ms.
    virtual TimerId schedule(int ms, std::function<void()> fire) = 0;
    // Unknown or already fired ids are ignored.
    virtual void cancel(TimerId id) = 0;

    static Clock &current();
    // Installs `clock` (nullptr: the real clock) and returns the previous one.
    static Clock *setCurrent(Clock *clock);
    // False once `clock` is destroyed (a test's fake clock may go before the timers it served).
    static bool isAlive(const Clock *clock);
};

} // namespace ekyc
