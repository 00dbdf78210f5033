#include "platform/FireAndForget.h"

#include "platform/Console.h"

namespace ekyc {

namespace {

QCoro::Task<> watch(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (const std::exception &e) {
        Console::print(QStringLiteral("Unhandled Exception: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Console::print(QStringLiteral("Unhandled Exception"));
    }
}

} // namespace

void fireAndForget(QCoro::Task<> task)
{
    // Dropping the returned task does not stop it: a started QCoro task frees itself when it ends.
    watch(std::move(task));
}

} // namespace ekyc
