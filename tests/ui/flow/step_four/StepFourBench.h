#pragma once

#include "ApiTestBench.h"
#include "FakeHost.h"
#include "SandboxBackend.h"

#include "core/AppData.h"
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "platform/AppShell.h"
#include "platform/EncodableValue.h"
#include "platform/Navigator.h"

#include <QTest>

#include <memory>

namespace ekyc::test {

// A module shell talking to the sandbox backend playing one scenario: the module's routes, the
// step-four holder at the root, a fake host listening to the events, and an empty routing history.
// `sandboxOptions`: the faults the sandbox injects (its command-line options).
struct StepFourBench
{
    explicit StepFourBench(const QString &scenario, const QString &token = QStringLiteral("sandbox-jwt-41"),
                           const QStringList &sandboxOptions = {})
        : sandbox(std::make_unique<SandboxBackend>(scenario, SandboxBackend::Tls{}, QStringLiteral("/bank/"), sandboxOptions))
    {
        bench = std::make_unique<ApiTestBench>(*sandbox);
        AppData::instance().setValue(token);
        host.answer(QStringLiteral("event"), QString(), EncodableValue());
        shell().providers().add<EKycStepFourNotifier>();
        ModuleRoutes().installInto(shell().navigator());
        shell().navigator().pushNamed(QStringLiteral("/"));
        NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
    }

    AppShell &shell() const { return bench->context().shell(); }
    Context context() const { return Context::of(&shell().navigator()); }
    EKycStepFourNotifier &holder() const { return shell().providers().get<EKycStepFourNotifier>(); }

    // The name of the top route, or "" for an unnamed one.
    // The widget of the route on top when it is a T, else null.
    template<typename T>
    T *topPage() const
    {
        const Route *route = shell().navigator().top();
        return route ? qobject_cast<T *>(route->widget()) : nullptr;
    }

    QString top() const
    {
        const Route *route = shell().navigator().top();
        return route && route->settings().name ? *route->settings().name : QString();
    }

    // "NAME key=value" per event the host received.
    QStringList events()
    {
        QCoreApplication::processEvents();
        QStringList out;
        for (const MethodCall &call : host.calls(QStringLiteral("event")))
            out << call.method + QLatin1Char(' ') + call.arguments.toString();
        return out;
    }

    // The bodies the sandbox received on a route ("POST user-api/...").
    QStringList bodies(const QString &route) const
    {
        QStringList out;
        for (const QJsonValue &request : sandbox->received(route))
            out << request.toObject().value(u"body").toString();
        return out;
    }

    FakeHost host;
    std::unique_ptr<SandboxBackend> sandbox;
    std::unique_ptr<ApiTestBench> bench;
};

} // namespace ekyc::test
