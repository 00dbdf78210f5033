#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

namespace ekyc {

// Starts work without waiting for it: the task runs to its end on its own, and an exception it ends
// with is printed to the console instead of being lost.
void fireAndForget(QCoro::Task<> task);

template<typename T>
void fireAndForget(QCoro::Task<T> task)
{
    fireAndForget([](QCoro::Task<T> running) -> QCoro::Task<> { co_await running; }(std::move(task)));
}

// Runs a callback nobody can catch for (a timer's, a debouncer's): an exception it throws is
// printed like a forgotten task's, and the module goes on.
void callReportingErrors(const std::function<void()> &callback);

// Runs a tap or change handler of a page, or a state holder's callback, on behalf of the widget
// `origin`: an exception it throws is printed like a forgotten task's and handed to the handler
// failure report with `origin`, and goes no further (nothing may be thrown back into Qt).
void runHandler(QObject *origin, const std::function<void()> &handler);

// What the module shows the customer when a handler of `origin` failed; an empty report only prints.
void setHandlerFailureReport(std::function<void(QObject *origin)> report);

// `handler` made fit for a signal connection: each call goes through runHandler. The handler takes
// the signal's arguments or none.
template<typename Handler>
auto guardedHandler(QObject *origin, Handler handler)
{
    return [origin = QPointer<QObject>(origin), handler = std::move(handler)](auto &&...args) mutable {
        runHandler(origin, [&] {
            if constexpr (std::is_invocable_v<Handler &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

} // namespace ekyc
