#pragma once

#include "SandboxBackend.h"

#include "platform/AppShell.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QStringList>

#include <exception>
#include <optional>

#include <memory>

namespace ekyc::test {

// The module's root widget with the bank's three base URLs pointing at a sandbox, and what the
// module showed and printed meanwhile.
class ApiTestBench
{
public:
    explicit ApiTestBench(const SandboxBackend &sandbox);
    ~ApiTestBench();

    Context context() const { return Context(m_shell.get()); }

    // The toasts shown, oldest first, each as "error: <text>" or "normal: <text>".
    QStringList toasts() const;
    const QStringList &console() const { return m_console; }
    QStringList consoleLinesStartingWith(const QString &prefix) const;

private:
    std::unique_ptr<AppShell> m_shell;
    QStringList m_console;
};

// Runs a task to its end on a local event loop; its exception is rethrown (QCoro::waitFor of
// QCoro 0.8 never returns when the task throws).
template<typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    const auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// The head as sent, with the varying parts (port, boundary) replaced by fixed words.
QString normalisedHead(const QJsonObject &received);

} // namespace ekyc::test
