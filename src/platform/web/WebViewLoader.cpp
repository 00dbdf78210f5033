/*
 * Installs the factory WebView uses. Each new view comes from the web-view plugin, or is a
 * placeholder that shows a message and reports every load as failed. Before asking the plugin, the
 * factory checks whether Chromium would end the process by starting as root with its sandbox on,
 * and if so prints why on the console. The second callback starts loading the plugin in the
 * background and does not wait for it.
 */
#include "platform/web/WebViewLoader.h"

#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/PluginLoader.h"
#include "platform/web/WebViewPlugin.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

#include <unistd.h>

namespace ekyc {

namespace {
// Stands where the page would be when the web engine cannot be loaded or started.
class UnavailableWebView final : public WebView
{
public:
    explicit UnavailableWebView(QWidget *parent)
        : WebView(parent)
    {
        setObjectName(QStringLiteral("webViewUnavailable"));
        auto *label = new QLabel(QStringLiteral("Không thể hiển thị nội dung trang, vui lòng thử lại sau"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(14);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #333333;"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
    }

    // Every load fails at once, so a caller that waits for loadFinished still gets an answer.
    void loadUrl(const QUrl &) override { emit loadFinished(false); }
};

const QString what = QStringLiteral("the web view");

bool hasNoSandboxSwitch(const QStringList &arguments)
{
    // Matches a whole argument: one or two dashes, then no-sandbox, optionally with =value. For
    // example "--no-sandbox=1" and "-no-sandbox" match, and "--no-sandboxed" does not.
    static const QRegularExpression noSandbox(QStringLiteral("^--?no-sandbox(=.*)?$"));
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const QString &argument) { return noSandbox.match(argument).hasMatch(); });
}

// Chromium's zygote ends the whole process (status 1) when it starts as root with its sandbox on;
// the host is told what to set instead, and the module does not turn the sandbox off on its behalf.
QString whyTheEngineCannotStart()
{
    // A process that is not root can start the engine, so there is nothing to report.
    if (::getuid() != 0)
        return {};
    // Any one of three things counts as the sandbox being off: the variable is set at all, a
    // no-sandbox switch appears among the Chromium flags split on whitespace, or one appears on
    // the command line.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || hasNoSandboxSwitch(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        || hasNoSandboxSwitch(QCoreApplication::arguments()))
        return {};
    return QStringLiteral("Cannot start %1: the process runs as root, where Chromium does not start with its sandbox on and "
                          "would end the process. Run the host as another user or, where it is isolated otherwise (a "
                          "container, a CI machine), set QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox")
        .arg(what);
}

QCoro::Task<> loadWebEngine()
{
    // get() runs only after the preload has finished. Its result is dropped, because the factory
    // asks for the plugin again for each view.
    auto loading = PluginLoader::preload(WebViewLoader::pluginName);
    co_await std::move(loading);
    PluginLoader::get<WebViewPlugin>(WebViewLoader::pluginName, what);
}
} // namespace

void WebViewLoader::install()
{
    WebView::setFactory(
        [](QWidget *parent) -> WebView * {
            // Checked for every view before the plugin is touched, because starting the engine as
            // root with the sandbox on would end the process.
            if (const QString why = whyTheEngineCannotStart(); !why.isEmpty()) {
                Console::print(why);
                return new UnavailableWebView(parent);
            }
            // When the plugin cannot be loaded, get() gives null and the view falls back to the
            // placeholder.
            if (auto *plugin = PluginLoader::get<WebViewPlugin>(pluginName, what))
                return plugin->createView(parent);
            return new UnavailableWebView(parent);
        },
        [] { fireAndForget(loadWebEngine()); });
}

} // namespace ekyc
