#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace ekyc::analysis {

// The analysis library's own throttle (the application has another, with dispose).
// Leading edge: the first call after a quiet interval runs at once, the calls during the following
// `milliseconds` are dropped and nothing runs later on their behalf. Time comes from Clock::current().
class Throttler
{
public:
    explicit Throttler(int milliseconds);

    // True when the action ran.
    bool run(const std::function<void()> &action);

    int milliseconds() const { return m_milliseconds; }

private:
    int m_milliseconds;
    std::optional<qint64> m_lastRun;
};

} // namespace ekyc::analysis
