#pragma once

#include <functional>

namespace ekyc {

class AppFunc
{
public:
    AppFunc() = delete;

    // Calls `callback` once after `milliseconds` on the UI event loop (never during this call, even
    // for 0 ms). There is no handle: the call cannot be cancelled. What it throws is printed.
    static void setTimeout(std::function<void()> callback, int milliseconds);
};

} // namespace ekyc
