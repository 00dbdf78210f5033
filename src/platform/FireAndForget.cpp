#include "platform/FireAndForget.h"

#include "platform/Console.h"

namespace ekyc {

namespace {

void printCurrentException()
{
    try {
        throw;
    } catch (const std::exception &e) {
        Console::print(QStringLiteral("Unhandled Exception: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Console::print(QStringLiteral("Unhandled Exception"));
    }
}

std::function<void(QObject *)> &handlerFailureReport()
{
    static std::function<void(QObject *)> report;
    return report;
}

QCoro::Task<> watch(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        printCurrentException();
    }
}

} // namespace

void fireAndForget(QCoro::Task<> task)
{
    // Dropping the returned task does not stop it: a started QCoro task frees itself when it ends.
    watch(std::move(task));
}

void callReportingErrors(const std::function<void()> &callback)
{
    try {
        callback();
    } catch (...) {
        printCurrentException();
    }
}

void runHandler(QObject *origin, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        printCurrentException();
        // The report itself must not throw into Qt either.
        if (const auto report = handlerFailureReport(); report && origin)
            callReportingErrors([&] { report(origin); });
    }
}

void setHandlerFailureReport(std::function<void(QObject *origin)> report)
{
    handlerFailureReport() = std::move(report);
}

} // namespace ekyc
