/*
 * Assembles the whole module for flow tests and reads back what it did. The constructor prepares
 * global state first (console sink, fonts, config, stored value, the host's canned configuration
 * answer), points every bank address at the sandbox, adds the flow layer and then starts the
 * module, in that order. After that, tests query the navigator's stack for pages, names and
 * dialogs, the shell's labels for toasts, the fake host for events and the sandbox for requests.
 * waitUntil pumps the event loop so that asynchronous work can land between checks.
 */
#include "FlowBench.h"

#include "WaitForTask.h"

#include "components/EKycAlertDialog.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/Module.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "flow/FlowLayer.h"
#include "platform/Console.h"
#include "platform/Navigator.h"
#include "platform/Page.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

namespace ekyc::test {

FlowBench::FlowBench(const QString &scenario)
    : m_sandbox(std::make_unique<SandboxBackend>(scenario))
{
    // Captures everything the module prints into m_console; the destructor clears the sink so
    // nothing writes into a destroyed bench.
    Console::setSink([this](const QString &line) { m_console << line; });
    Fonts::registerAll();
    // The configuration singleton outlives each bench, so it is reset to empty values except the
    // last one, "dev".
    AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("dev"));
    // Empties the stored value that tests later read back through getValue, so a bench never
    // starts with the previous one's value.
    AppData::instance().setValue(QString());
    // Answered before the module starts, so the configuration pull it makes at start-up finds a
    // reply.
    m_host.answer(QStringLiteral("config"), QStringLiteral("set_config"),
                  QStringLiteral(R"({"partner_code":"P1","env":"dev","color":"#4CAF50"})"));

    Module::Options options;
    Settings settings = Settings::builtIn();
    // All three environments point at the sandbox, so requests reach it whichever environment the
    // settings pick.
    settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = m_sandbox->baseUrl();
    options.settings = settings;
    // Must happen before Module::main takes the options by move.
    addFlowLayer(options);
    // Blocks until the module's start-up task yields its shell; the bench owns it from here on.
    m_shell.reset(waitForTask(Module::main(std::move(options))));
    m_shell->resize(390, 844);
    m_shell->show();
    m_shell->activateWindow();
    // Only a warning: tests that don't rely on focus can still pass without an active window.
    if (!QTest::qWaitForWindowActive(m_shell.get()))
        qWarning("the module's window is not active: focus tests will fail");
    // The routing history outlives a module: start this one without the last one's names.
    NavigatorHelper::popUntil(Context(&m_shell->navigator()), QStringLiteral("\n"));
    // Lets the pops and the first show settle before a test starts pushing routes.
    QCoreApplication::processEvents();
}

FlowBench::~FlowBench()
{
    // The shell goes first, while the sink still captures what it prints during teardown.
    m_shell.reset();
    Console::setSink({});
}

Page *FlowBench::open(const QString &route)
{
    NavigatorHelper::pushNamed(Context(&m_shell->navigator()), route);
    // The predicate never holds, so this is a fixed 50 ms pause that keeps running events while
    // the route shows.
    waitUntil([] { return false; }, 50);
    return topPage();
}

Page *FlowBench::topPage() const
{
    const QList<const Route *> routes = m_shell->navigator().routes();
    // Walks from the top down and skips dialog routes, so a dialog over a page still yields that
    // page; with no page route the result is nullptr.
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if ((*it)->kind() == RouteKind::Page)
            return qobject_cast<Page *>((*it)->widget());
    }
    return nullptr;
}

Context FlowBench::context() const
{
    return Context(topPage());
}

QString FlowBench::topName() const
{
    const Route *top = m_shell->navigator().top();
    if (!top)
        return {};
    if (top->kind() == RouteKind::Dialog)
        return QStringLiteral("dialog");
    if (top->settings().name)
        return *top->settings().name;
    // Unnamed page: the class name minus its namespace, for example "ekyc::EKycOtp" → section
    // after the last ':' → "EKycOtp".
    return QString::fromLatin1(top->widget()->metaObject()->className()).section(u':', -1);
}

EKycAlertDialog *FlowBench::dialog() const
{
    const Route *top = m_shell->navigator().top();
    return top && top->kind() == RouteKind::Dialog ? qobject_cast<EKycAlertDialog *>(top->widget()) : nullptr;
}

QStringList FlowBench::toasts() const
{
    QStringList shown;
    for (const QLabel *label : m_shell->findChildren<QLabel *>(QStringLiteral("toastMessage"))) {
        // A label whose style sheet contains this colour text counts as an error toast; any other
        // counts as normal.
        const bool error = label->styleSheet().contains(QStringLiteral("225, 7, 0"));
        shown << (error ? QStringLiteral("error: ") : QStringLiteral("normal: ")) + label->text();
    }
    return shown;
}

QStringList FlowBench::events() const
{
    QStringList sent;
    // Only calls on the "event" channel are kept, in the order the host received them.
    for (const MethodCall &call : m_host.calls(QStringLiteral("event")))
        sent << call.method + u' ' + call.arguments.toString();
    return sent;
}

QStringList FlowBench::requests() const
{
    return m_sandbox->receivedRoutes();
}

QJsonObject FlowBench::lastBody(const QString &pathEnd) const
{
    const QJsonArray received = m_sandbox->received();
    // Scans backwards so the latest matching request wins; the body is stored as text and parsed,
    // and a body that isn't a JSON object gives an empty object, as does no match at all.
    for (auto it = received.end(); it != received.begin();) {
        const QJsonObject request = (--it)->toObject();
        if (request.value(u"route").toString().endsWith(pathEnd))
            return QJsonDocument::fromJson(request.value(u"body").toString().toUtf8()).object();
    }
    return {};
}

bool FlowBench::waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // done is tested before the clock, so a condition that already holds returns true at once;
    // between checks, qWait keeps the event loop running in 10 ms steps.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace ekyc::test
