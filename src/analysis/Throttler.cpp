/*
 * Runs an action only when at least the throttle interval has passed since the last run that went
 * through.
 */
#include "analysis/Throttler.h"

#include "platform/Clock.h"

namespace ekyc::analysis {

Throttler::Throttler(int milliseconds)
    : m_milliseconds(milliseconds)
{
}

bool Throttler::run(const std::function<void()> &action)
{
    const qint64 now = Clock::current().now();
    // With no earlier run, the action runs at once.
    if (m_lastRun && now - *m_lastRun < m_milliseconds)
        return false;
    m_lastRun = now;
    action();
    return true;
}

} // namespace ekyc::analysis
