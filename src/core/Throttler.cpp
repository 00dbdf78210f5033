/*
 * Wraps a single-shot Timer. While it runs, run() drops calls, and runUnlessRecent() drops them
 * but restarts it. dispose() stops it, so the next call runs.
 */
#include "core/Throttler.h"

namespace ekyc {

Throttler::Throttler(int milliseconds)
    : milliseconds(milliseconds)
{
    _timer.setSingleShot(true);
}

void Throttler::run(const std::function<void()> &action)
{
    if (_timer.isActive())
        return;
    action();
    _timer.start(milliseconds);
}

void Throttler::runUnlessRecent(const std::function<void()> &action)
{
    if (!_timer.isActive())
        action();
    _timer.start(milliseconds);
}

void Throttler::dispose()
{
    _timer.stop();
}

} // namespace ekyc
