#include "platform/Timer.h"

#include "platform/FireAndForget.h"

#include <QPointer>

namespace ekyc {

Timer::Timer(QObject *parent)
    : QObject(parent)
{
}

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    stop();
    clock_ = &Clock::current();
    id_ = clock_->schedule(interval_, [this] { fire(); });
}

void Timer::start(int ms)
{
    interval_ = ms;
    start();
}

void Timer::stop()
{
    if (Clock *clock = std::exchange(clock_, nullptr); clock && Clock::isAlive(clock))
        clock->cancel(id_);
}

void Timer::fire()
{
    // Re-arm before emitting so a slot may stop() or restart the timer.
    if (singleShot_)
        clock_ = nullptr;
    else
        id_ = clock_->schedule(interval_, [this] { fire(); });
    // A listener that lets an exception out must not take it into the event loop.
    callReportingErrors([this] { emit timeout(); });
}

void Timer::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    Clock::current().schedule(ms, [guard = QPointer<QObject>(context), hasContext = context != nullptr,
                                   fn = std::move(fn)] {
        if (!hasContext || guard)
            runHandler(guard, fn);
    });
}

} // namespace ekyc
