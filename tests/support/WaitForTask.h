#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace ekyc {

namespace detail {

template<typename T>
struct TaskWait
{
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<> driveTask(QCoro::Task<T> task, std::shared_ptr<TaskWait<T>> wait)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            wait->result.emplace(true);
        } else {
            wait->result.emplace(co_await task);
        }
    } catch (...) {
        wait->error = std::current_exception();
    }
    wait->loop.quit();
}

} // namespace detail

// Runs the event loop until the task ends and returns its result or rethrows its exception
// (QCoro 0.8's waitFor never returns when the task throws). A task still running after the
// time limit fails the wait instead of hanging the test.
template<typename T>
T waitForTask(QCoro::Task<T> task, int timeoutMs = 5000)
{
    auto wait = std::make_shared<detail::TaskWait<T>>();
    detail::driveTask(std::move(task), wait);
    if (!wait->result && !wait->error) {
        QTimer::singleShot(timeoutMs, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
    }
    if (wait->error)
        std::rethrow_exception(wait->error);
    if (!wait->result)
        throw std::runtime_error("the task did not finish in time");
    if constexpr (!std::is_void_v<T>)
        return std::move(*wait->result);
}

} // namespace ekyc
