#include "core/AppFunc.h"

#include "platform/Clock.h"

namespace ekyc {

void AppFunc::setTimeout(std::function<void()> callback, int milliseconds)
{
    Clock::current().schedule(milliseconds, std::move(callback));
}

} // namespace ekyc
