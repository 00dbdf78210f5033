/*
 * Embeds the module in a fixed-size window and plays the phone app's side of the host channels.
 * The constructor first adds a trailing slash to the backend URL, then resolves a relative kro_url
 * against it, and installs the bridge handlers before start() gives the module a chance to call
 * them. start() awaits the module's root widget and adds it to the layout. On every route change
 * it waits one frame, then takes a screenshot and emits pageShown. The configuration text is
 * captured by the handlers and can also be pushed once on "config"; a failed push is only logged.
 * Navigation and exit screenshots share one counter.
 */
#include "DemoHost.h"
#include "HostLog.h"
#include "WalkGallery.h"

#include "module/ModuleEntry.h"

#include "core/Settings.h"
#include "platform/AppShell.h"
#include "platform/FireAndForget.h"
#include "platform/MissingPluginException.h"
#include "platform/PlatformException.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QVBoxLayout>

namespace ekyc::demo {

namespace {
// Every line this file logs goes through here, so each carries the "[host] " prefix in the host's
// own logging category.
void print(const QString &line)
{
    HostLog::print(QStringLiteral("[host] ") + line);
}

// A relative "kro_url" (e.g. "kro/") names the back-office service on the same server as the bank's
// backend, as the sandbox plays both.
QString withBackOfficeOn(const QString &configuration, const std::optional<QString> &backendUrl)
{
    // Without a backend URL there is nothing to resolve against, so the text passes through
    // unchanged and is not reparsed.
    if (!backendUrl)
        return configuration;
    // A text that is not a JSON object yields an empty object here, whose kro_url is empty, so the
    // check below returns the original text.
    QJsonObject object = QJsonDocument::fromJson(configuration.toUtf8()).object();
    const QString kroUrl = object.value(u"kro_url").toString();
    if (kroUrl.isEmpty() || !QUrl(kroUrl).isRelative())
        return configuration;
    object.insert(u"kro_url", QUrl(*backendUrl).resolved(QUrl(kroUrl)).toString());
    // Only this case is reserialized, compactly, so key order and spacing may differ from the
    // file's.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString describe(const QString &channel, const MethodCall &call)
{
    // Example: channel "config" and method "set_config" give "config.set_config(...)", with the
    // arguments in their display form inside the parentheses.
    return channel + u'.' + call.method + u'(' + call.arguments.toDisplayString() + u')';
}

// "/step_one" -> "step_one", "/" -> "root"; an unnamed route by its widget's class, e.g. "NoRoutePage".
QString fileLabel(const Route *route)
{
    // With no route on the navigator's stack, the label is "empty".
    if (!route)
        return QStringLiteral("empty");
    const std::optional<QString> &name = route->settings().name;
    // section(u':', -1) keeps the text after the last colon, which drops any namespace qualifier
    // from the class name.
    if (!name)
        return route->widget() ? QString::fromLatin1(route->widget()->metaObject()->className()).section(u':', -1)
                               : QStringLiteral("unnamed");
    // Named routes use the gallery's labelling, so screenshot names match a walk gallery's for the
    // same route.
    return WalkGallery::routeLabel(*name);
}
} // namespace

// Order matters here: the URL is normalized before kro_url is resolved against it, and the
// handlers exist before start() lets the module call them.
DemoHost::DemoHost(Options options, QWidget *parent)
    : QWidget(parent)
    , options_(std::move(options))
{
    setWindowTitle(QStringLiteral("eKYC demo host"));
    // Like the bank's base addresses, the backend's ends with "/".
    if (options_.backendUrl && !options_.backendUrl->endsWith(u'/'))
        *options_.backendUrl += u'/';
    // The rewritten text replaces the original, so both the pull handlers and pushConfiguration
    // hand out the resolved form.
    options_.configuration.text = withBackOfficeOn(options_.configuration.text, options_.backendUrl);
    setFixedSize(options_.windowSize);
    auto *layout = new QVBoxLayout(this);
    // No margins, so the module's shell fills the whole fixed-size window.
    layout->setContentsMargins(0, 0, 0, 0);
    installHandlers();
    connect(&bridge_, &HostBridge::dismissRequested, this, [this] {
        print(QStringLiteral("dismiss requested: closing the module's view"));
        close();
    });
}

void DemoHost::installHandlers()
{
    // Copied once at install time, after the constructor rewrote kro_url; later changes to
    // options_ do not reach the handlers.
    const QString configuration = options_.configuration.text;
    // The same pull on both channels; the text is not printed, it carries the back-office keys.
    for (const QString channel : {QStringLiteral("config"), QStringLiteral("init_channel")}) {
        bridge_.setMethodCallHandler(channel, [channel, configuration](const MethodCall &call) -> QCoro::Task<EncodableValue> {
            print(describe(channel, call));
            // Any other method on these channels is refused as not implemented.
            if (call.method != QLatin1String("set_config"))
                throw MissingPluginException(call.method, channel);
            print(channel + QStringLiteral(": answered with the host configuration"));
            co_return EncodableValue(configuration);
        });
    }
    for (const QString channel : {QStringLiteral("event"), QStringLiteral("success")}) {
        // Reports are logged and re-emitted as hostCalled, then answered with an empty value.
        bridge_.setMethodCallHandler(channel, [this, channel](const MethodCall &call) -> QCoro::Task<EncodableValue> {
            print(describe(channel, call));
            emit hostCalled(channel, call.method, call.arguments.toDisplayString());
            co_return EncodableValue();
        });
    }
    // The answers are the strings "true" and "false", not booleans.
    bridge_.setMethodCallHandler(QStringLiteral("close"), [this](const MethodCall &call) -> QCoro::Task<EncodableValue> {
        print(describe(QStringLiteral("close"), call));
        emit hostCalled(QStringLiteral("close"), call.method, call.arguments.toDisplayString());
        // The front of the ID card is the first of two capture results: the view stays for the back.
        if (call.method == QLatin1String("close_capture") && call.arguments.isString()) {
            // Arguments that are not a JSON object parse to an empty object; its screen_id then
            // matches nothing, so the close is agreed to.
            const QJsonObject result = QJsonDocument::fromJson(call.arguments.toString().toUtf8()).object();
            if (result.value(u"screen_id").toString() == QLatin1String("/capture_front_id"))
                co_return EncodableValue("false");
        }
        co_return EncodableValue("true");
    });
}

// Runs after construction, when the handlers are already installed on the bridge.
QCoro::Task<> DemoHost::start()
{
    Module::Options moduleOptions;
    // All three environment base URLs point at the one backend, so whichever env the configuration
    // selects reaches it. Without a backend URL, the module keeps its own settings.
    if (options_.backendUrl) {
        Settings settings = Settings::builtIn();
        const QString &url = *options_.backendUrl;
        settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = url;
        moduleOptions.settings = settings;
        print(QStringLiteral("bank addresses point at ") + url);
    }
    // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    moduleOptions.cameraService = options_.cameraService.get();
    auto starting = startModule(std::move(moduleOptions));
    AppShell *shell = co_await std::move(starting);
    // shell_ is a QPointer and becomes null if the shell is destroyed; the route-change lambda
    // below checks for that.
    shell_ = shell;
    layout()->addWidget(shell);
    shell->setFocus();
    // The label is taken when routes change. The screenshot and signal wait for postFrame so that
    // the new page has been drawn first.
    auto shown = [this] {
        if (!shell_)
            return;
        shell_->postFrame([this, label = fileLabel(shell_->navigator().top())] {
            if (options_.screenshots)
                saveScreenshot(label);
            emit pageShown(label);
        });
    };
    connect(&shell->navigator(), &Navigator::routesChanged, this, shown);
    // The first route was pushed before this connection existed, so it is handled explicitly here.
    shown();
    if (options_.pushConfiguration)
        shell->postFrame([this] { fireAndForget(pushConfiguration()); });
}

// Nothing awaits this task, so the two expected failure types are logged here instead of being
// propagated.
QCoro::Task<> DemoHost::pushConfiguration()
{
    print(QStringLiteral("pushing the host configuration on config"));
    try {
        // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
        auto pushing = bridge_.invokeMethod(QStringLiteral("config"), QStringLiteral("set_config"),
                                            options_.configuration.text);
        const EncodableValue reply = co_await std::move(pushing);
        print(QStringLiteral("config push answered: ") + reply.toDisplayString());
    } catch (const PlatformException &error) {
        print(QStringLiteral("config push failed: ") + QString::fromUtf8(error.what()));
    } catch (const MissingPluginException &error) {
        print(QStringLiteral("config push failed: ") + QString::fromUtf8(error.what()));
    }
}

void DemoHost::saveScreenshot(const QString &label)
{
    // The counter is incremented before use and padded to three digits: the first shot is
    // "001-root.png", the next "002-<label>.png", and the exit shot takes the next number.
    const QString path = options_.screenshots->filePath(
        QStringLiteral("%1-%2.png").arg(++screenshotCount_, 3, 10, QLatin1Char('0')).arg(label));
    // grab() renders this widget together with the embedded shell.
    if (grab().save(path))
        print(QStringLiteral("screenshot ") + path);
    else
        print(QStringLiteral("could not save screenshot ") + path);
}

void DemoHost::saveExitScreenshot()
{
    if (options_.screenshots)
        saveScreenshot(QStringLiteral("exit"));
}

} // namespace ekyc::demo
