#pragma once

#include "platform/Timer.h"

#include <functional>

namespace ekyc {

// Trailing-edge debounce: the action runs `milliseconds` after the last call; each call replaces the
// pending action. Nothing cancels a pending action. What an action throws is printed.
class Debouncer
{
public:
    explicit Debouncer(int milliseconds = 700);
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    void run(std::function<void()> action);

    const int milliseconds;

private:
    Timer _timer;
    std::function<void()> _action;
};

} // namespace ekyc
