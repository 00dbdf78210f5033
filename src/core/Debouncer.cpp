/*
 * Runs the last action given to run once the single-shot timer fires; each run restarts the timer.
 */
#include "core/Debouncer.h"

#include "platform/FireAndForget.h"

namespace ekyc {

Debouncer::Debouncer(int milliseconds)
    : milliseconds(milliseconds)
{
    _timer.setSingleShot(true);
    // std::exchange clears the action before calling it, so an action that calls run again keeps
    // the new action pending.
    QObject::connect(&_timer, &Timer::timeout, [this] {
        if (_action)
            callReportingErrors(std::exchange(_action, nullptr));
    });
}

void Debouncer::run(std::function<void()> action)
{
    _action = std::move(action);
    _timer.start(milliseconds);
}

} // namespace ekyc
