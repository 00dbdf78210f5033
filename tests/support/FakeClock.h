#pragma once

#include "platform/Clock.h"

#include <map>
#include <utility>

namespace ekyc {

// Installs itself as Clock::current() for its lifetime. Time moves only through advance().
class FakeClock final : public Clock
{
public:
    FakeClock();
    ~FakeClock() override;

    qint64 now() const override { return now_; }
    TimerId schedule(int ms, std::function<void()> fire) override;
    void cancel(TimerId id) override;

    // Moves time forward, firing every timer that falls due, earliest first (ties in scheduling
    // order), with now() set to each timer's due time while it runs. Timers scheduled by a
    // firing timer fire too when they fall within the step.
    void advance(qint64 ms);
    int pendingCount() const { return int(pending_.size()); }

private:
    qint64 now_ = 0;
    TimerId lastId_ = 0;
    // Keyed by (due time, id): ids grow, so ties keep scheduling order.
    std::map<std::pair<qint64, TimerId>, std::function<void()>> pending_;
    Clock *previous_ = nullptr;
};

} // namespace ekyc
