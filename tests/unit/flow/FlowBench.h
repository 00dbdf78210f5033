#pragma once

#include "SandboxBackend.h"

#include "FakeHost.h"
#include "platform/AppShell.h"
#include "platform/Context.h"

#include <QStringList>

#include <memory>

namespace ekyc {
class EKycAlertDialog;
class Page;
}

namespace ekyc::test {

// The module with the registration flow's pages and holders, its bank addresses at a sandbox playing
// `scenario`, a fake host that answers the configuration pull with partner code "P1", and what the
// module showed, sent and printed meanwhile.
class FlowBench
{
public:
    explicit FlowBench(const QString &scenario);
    ~FlowBench();

    SandboxBackend &sandbox() { return *m_sandbox; }
    FakeHost &host() { return m_host; }
    AppShell &shell() { return *m_shell; }
    Navigator &navigator() { return m_shell->navigator(); }

    template<typename T>
    T &holder()
    {
        return m_shell->providers().get<T>();
    }

    // Pushes a named route the way the flow does and lets it show.
    Page *open(const QString &route);
    // The topmost page (under any dialog), and the context the flow would use on it.
    Page *topPage() const;
    Context context() const;
    // "/step_two", "/otp_step_one"-like names for the named routes; the class name of unnamed pages
    // ("EKycOtp", "FeeDetailModal"); "dialog" for a dialog on top.
    QString topName() const;
    EKycAlertDialog *dialog() const;

    // The toasts still shown, oldest first, each "error: <text>" or "normal: <text>".
    QStringList toasts() const;
    // The analytics events sent to the host, each "<name> <argument text>".
    QStringList events() const;
    // The routes the sandbox received, in order ("POST user-api/...").
    QStringList requests() const;
    // The JSON body of the last request to a path ending in `pathEnd`.
    QJsonObject lastBody(const QString &pathEnd) const;
    const QStringList &console() const { return m_console; }

    // Runs the event loop until `done` holds (false when it never did within `ms`).
    static bool waitUntil(const std::function<bool()> &done, int ms = 5000);

private:
    std::unique_ptr<SandboxBackend> m_sandbox;
    FakeHost m_host;
    std::unique_ptr<AppShell> m_shell;
    QStringList m_console;
};

} // namespace ekyc::test
