/*
 * Holds the chosen platform in one process-wide value, Android until set.
 */
#include "platform/Platform.h"

namespace ekyc {

namespace {
Platform::Os os = Platform::Android;
}

Platform::Os Platform::current()
{
    return os;
}

void Platform::set(Os value)
{
    os = value;
}

} // namespace ekyc
