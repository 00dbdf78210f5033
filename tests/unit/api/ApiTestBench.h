#pragma once

#include "SandboxBackend.h"

#include "platform/AppShell.h"
#include "platform/Context.h"

#include <QStringList>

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

// The head as sent, with the varying parts (port, boundary) replaced by fixed words.
QString normalisedHead(const QJsonObject &received);

} // namespace ekyc::test
