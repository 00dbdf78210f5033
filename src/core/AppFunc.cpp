/*
 * Delays a callback through the platform clock and wraps it, so an error it throws is printed
 * rather than propagated.
 */
#include "core/AppFunc.h"

#include "platform/Clock.h"
#include "platform/FireAndForget.h"

namespace ekyc {

void AppFunc::setTimeout(std::function<void()> callback, int milliseconds)
{
    Clock::current().schedule(milliseconds, [callback = std::move(callback)] { callReportingErrors(callback); });
}

} // namespace ekyc
