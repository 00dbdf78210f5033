/*
 * Makes a manual clock that installs itself as Clock's current one until destroyed, then restores
 * the previous one; timers wait in a map ordered by (due time, id) until advance() runs them.
 */
#include "FakeClock.h"

#include <algorithm>

namespace ekyc {

FakeClock::FakeClock()
    : previous_(Clock::setCurrent(this))
{
}

FakeClock::~FakeClock()
{
    Clock::setCurrent(previous_);
}

Clock::TimerId FakeClock::schedule(int ms, std::function<void()> fire)
{
    const TimerId id = ++lastId_;
    // A negative delay is clamped to 0, so it falls due at the current time on the next advance().
    pending_.emplace(std::pair{now_ + std::max(0, ms), id}, std::move(fire));
    return id;
}

void FakeClock::cancel(TimerId id)
{
    std::erase_if(pending_, [id](const auto &entry) { return entry.first.second == id; });
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = now_ + ms;
    while (!pending_.empty() && pending_.begin()->first.first <= target) {
        // Extracting the timer before calling it lets the callback schedule or cancel timers
        // without breaking the loop.
        auto node = pending_.extract(pending_.begin());
        now_ = node.key().first;
        node.mapped()();
    }
    now_ = target;
}

} // namespace ekyc
