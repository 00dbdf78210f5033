/*
 * Shares one State between a completer and its futures. Completion stores the result once and
 * queues each waiting callback on the event loop.
 */
#include "platform/RouteFuture.h"

#include "platform/FireAndForget.h"

#include <QCoreApplication>

namespace ekyc {

void RouteFuture::then(std::function<void(const QVariant &)> fn, QObject *context) const
{
    // Only a non-null context is guarded; a waiter given none runs unconditionally.
    Waiter waiter{std::move(fn), context, context != nullptr};
    if (d_->completed)
        deliver(std::move(waiter), d_->result);
    else
        d_->waiters.push_back(std::move(waiter));
}

void RouteFuture::await_suspend(std::coroutine_handle<> waiter) const
{
    then([waiter](const QVariant &) { waiter.resume(); });
}

void RouteFuture::deliver(Waiter waiter, const QVariant &result)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [waiter = std::move(waiter), result] {
            // A guarded waiter whose context was destroyed meanwhile is dropped, since its
            // QPointer then reads null.
            if (!waiter.guarded || waiter.context)
                runHandler(waiter.context, [&] { waiter.fn(result); });
        },
        Qt::QueuedConnection);
}

RouteCompleter::RouteCompleter()
    : d_(std::make_shared<RouteFuture::State>())
{
}

void RouteCompleter::complete(const QVariant &result)
{
    if (d_->completed)
        return;
    d_->completed = true;
    d_->result = result;
    // The list is emptied before delivery; waiters added later see completed and are delivered
    // directly.
    for (auto &waiter : std::exchange(d_->waiters, {}))
        RouteFuture::deliver(std::move(waiter), result);
}

} // namespace ekyc
