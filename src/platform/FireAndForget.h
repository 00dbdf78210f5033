#pragma once

#include <QCoro/QCoroTask>

namespace ekyc {

// Starts work without waiting for it: the task runs to its end on its own, and an exception it ends
// with is printed to the console instead of being lost.
void fireAndForget(QCoro::Task<> task);

template<typename T>
void fireAndForget(QCoro::Task<T> task)
{
    fireAndForget([](QCoro::Task<T> running) -> QCoro::Task<> { co_await running; }(std::move(task)));
}

} // namespace ekyc
