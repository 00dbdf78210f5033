#pragma once

#include <QPointer>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace ekyc {

// The result of a pushed route: completes once, with the value given to pop() (or to the
// replacing push), or an invalid QVariant. Awaitable with co_await inside a QCoro::Task, or observed
// with then(). Both are delivered from the event loop, never inside the pop() that completed it.
class RouteFuture
{
public:
    bool isCompleted() const { return d_->completed; }
    QVariant result() const { return d_->result; }

    // `context` (optional) guards the call: it is skipped when the context is gone by then.
    void then(std::function<void(const QVariant &)> fn, QObject *context = nullptr) const;

    bool await_ready() const noexcept { return d_->completed; }
    void await_suspend(std::coroutine_handle<> waiter) const;
    QVariant await_resume() const { return d_->result; }

private:
    friend class RouteCompleter;
    struct Waiter
    {
        std::function<void(const QVariant &)> fn;
        QPointer<QObject> context;
        bool guarded;
    };
    struct State
    {
        bool completed = false;
        QVariant result;
        std::vector<Waiter> waiters;
    };
    explicit RouteFuture(std::shared_ptr<State> d)
        : d_(std::move(d))
    {
    }
    static void deliver(Waiter waiter, const QVariant &result);

    std::shared_ptr<State> d_;
};

class RouteCompleter
{
public:
    RouteCompleter();
    RouteFuture future() const { return RouteFuture(d_); }
    // Later calls are ignored.
    void complete(const QVariant &result);

private:
    std::shared_ptr<RouteFuture::State> d_;
};

} // namespace ekyc
