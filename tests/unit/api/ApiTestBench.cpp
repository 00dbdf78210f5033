/*
 * Points the built-in settings' three base URLs at one sandbox and clears the app config and
 * stored value. It shows the root widget at 375×812 and appends every console line to m_console
 * through a sink that captures `this`, which is why the destructor must clear the sink. toasts()
 * finds the toast labels in the widget tree and tells error toasts from normal ones by a colour in
 * their style sheet. normalisedHead() makes a recorded request head comparable as fixed text.
 */
#include "ApiTestBench.h"

#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/Settings.h"
#include "platform/Console.h"

#include <QLabel>
#include <QRegularExpression>

namespace ekyc::test {

ApiTestBench::ApiTestBench(const SandboxBackend &sandbox)
    : m_shell(std::make_unique<AppShell>())
{
    Settings settings = Settings::builtIn();
    settings.baseUrlTest = sandbox.baseUrl();
    settings.baseUrlPilot = sandbox.baseUrl();
    settings.baseUrlProduction = sandbox.baseUrl();
    Settings::set(settings);
    AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    AppData::instance().setValue(QString());
    m_shell->resize(375, 812);
    m_shell->show();
    Console::setSink([this](const QString &line) { m_console << line; });
}

ApiTestBench::~ApiTestBench()
{
    // The sink's lambda holds `this`; once the bench is gone, a printed line would write into a
    // destroyed list.
    Console::setSink({});
}

QStringList ApiTestBench::toasts() const
{
    QStringList shown;
    for (const QLabel *label : m_shell->findChildren<QLabel *>(QStringLiteral("toastMessage"))) {
        // An error toast is recognised only by this colour appearing in its style sheet; any other
        // style counts as "normal".
        const bool error = label->styleSheet().contains(QStringLiteral("225, 7, 0"));
        shown << (error ? QStringLiteral("error: ") : QStringLiteral("normal: ")) + label->text();
    }
    return shown;
}

QStringList ApiTestBench::consoleLinesStartingWith(const QString &prefix) const
{
    QStringList lines;
    for (const QString &line : m_console) {
        if (line.startsWith(prefix))
            lines << line;
    }
    return lines;
}

QString normalisedHead(const QJsonObject &received)
{
    QString head = received.value(u"rawHead").toString();
    head.replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")), QStringLiteral("127.0.0.1:PORT"));
    head.replace(QRegularExpression(QStringLiteral("boundary=ekyc-[0-9a-f]{32}")), QStringLiteral("boundary=BOUNDARY"));
    return head;
}

} // namespace ekyc::test
