#pragma once

#include <QCoro/QCoroTask>

#include <functional>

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

} // namespace ekyc
