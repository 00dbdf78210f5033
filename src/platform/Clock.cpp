/*
 * Supplies the module's time source: a process-wide RealClock on single-shot QTimers, unless
 * another Clock is installed. A registry of live clocks lets callers tell whether one has been
 * destroyed.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <memory>

namespace ekyc {

namespace {

class RealClock final : public Clock
{
public:
    RealClock() { elapsed_.start(); }

    qint64 now() const override { return elapsed_.elapsed(); }

    TimerId schedule(int ms, std::function<void()> fire) override
    {
        const TimerId id = ++lastId_;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // cancel removes the id and queues the timer's deletion before fire runs, so a cancel of
        // this id from inside fire is ignored.
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, fire = std::move(fire)] {
            cancel(id);
            fire();
        });
        timers_.insert(id, timer);
        // Negative delays become 0, and a 0 ms timer still fires on a later event-loop turn.
        timer->start(qMax(0, ms));
        return id;
    }

    void cancel(TimerId id) override
    {
        if (QTimer *timer = timers_.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    QElapsedTimer elapsed_;
    QHash<TimerId, QTimer *> timers_;
    TimerId lastId_ = 0;
};

Clock *installed = nullptr;

QSet<const Clock *> &alive()
{
    static QSet<const Clock *> clocks;
    return clocks;
}

} // namespace

Clock::Clock()
{
    alive().insert(this);
}

Clock::~Clock()
{
    alive().remove(this);
    // Once an installed clock is destroyed, current() falls back to the real one.
    if (installed == this)
        installed = nullptr;
}

bool Clock::isAlive(const Clock *clock)
{
    return alive().contains(clock);
}

Clock &Clock::current()
{
    if (installed)
        return *installed;
    static RealClock real;
    return real;
}

Clock *Clock::setCurrent(Clock *clock)
{
    return std::exchange(installed, clock);
}

} // namespace ekyc
