/*
 * Takes the host's configuration on the "config" channel in two ways. initState installs a handler
 * for "set_config" calls pushed by the host, and watches the app lifecycle so that each return
 * from the background pulls the configuration with invokeMethod. Either path parses JSON into a
 * HostConfiguration and passes it to store(), which gives the partner code to the step-one holder
 * and writes the rest into AppConfig. The splash route is then replaced. The handler holds only a
 * QPointer, so it outlives the page, and pushed calls that arrive after the page is gone are
 * refused with "no_splash_screen".
 */
#include "core/SplashScreen.h"

#include "core/AppConfig.h"
#include "core/NavigatorHelper.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/MethodChannel.h"
#include "platform/Navigator.h"
#include "platform/PlatformException.h"

namespace ekyc {

namespace {

const QString configChannel = QStringLiteral("config");
const QString setConfigMethod = QStringLiteral("set_config");

// Masks the reply before it is printed; a reply that is not text is shown in its display form.
QString shownReply(const EncodableValue &reply)
{
    return HostConfiguration::maskedForConsole(reply.isString() ? reply.toString() : reply.toDisplayString());
}

} // namespace

SplashScreen::SplashScreen(QList<CameraDescription> cameras, StepOneLookup stepOne, PageFactory captureFront,
                           QWidget *parent)
    : Page(parent)
    , cameras_(std::move(cameras))
    , stepOne_(std::move(stepOne))
    , captureFront_(std::move(captureFront))
{
}

void SplashScreen::initState()
{
    // The lookup may give null when no step-one holder is provided; the cameras are then not
    // handed over.
    if (StepOneIntake *stepOne = stepOne_(context().providers()))
        stepOne->setCameras(cameras_);
    getConfig2();
    // Records whether the page starts in the background, so a later Resumed counts as a return.
    inBackground_ = AppLifecycle::instance().state() == AppLifecycle::Paused;
    lifecycle_ = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
                         guardedHandler(this, [this](AppLifecycle::State state) { didChangeAppLifecycleState(state); }));
}

void SplashScreen::dispose()
{
    // The channel handler stays installed until the next splash screen installs its own.
    disconnect(lifecycle_);
}

void SplashScreen::getConfig2()
{
    // Replaces any earlier handler on the channel. The lambda holds a QPointer, so a destroyed
    // page reads as null instead of dangling.
    MethodChannel(configChannel).setMethodCallHandler([splash = QPointer(this)](const MethodCall &call) {
        return onConfigCall(splash, call);
    });
}

QCoro::Task<EncodableValue> SplashScreen::onConfigCall(QPointer<SplashScreen> splash, MethodCall call)
{
    Console::print(QStringLiteral("COME ------"));
    Console::print(QStringLiteral("Call method: ") + call.method);
    if (call.method != setConfigMethod)
        co_return EncodableValue();

    // Only text or null arguments get through to the parser; any other type is refused before
    // parsing.
    if (!call.arguments.isNull() && !call.arguments.isString())
        throw PlatformException(QStringLiteral("invalid_config"),
                                QStringLiteral("The configuration must be a JSON text"));
    const QString text = call.arguments.toString();
    Console::print(QStringLiteral("SET-CONFIG result ") + HostConfiguration::maskedForConsole(text));

    HostConfiguration config;
    try {
        config = HostConfiguration::fromJsonText(text);
    } catch (const HostConfigurationError &error) {
        throw PlatformException(QStringLiteral("invalid_config"), QString::fromUtf8(error.what()));
    }
    // An absent or empty screen id falls back to "/step_one"; for example, a screenId of
    // "/step_two" targets that route.
    const QString target = config.screenId.value_or(QString()).isEmpty() ? QStringLiteral("/step_one")
                                                                         : *config.screenId;

    // Checked after parsing, so a malformed configuration is reported as invalid_config even when
    // no splash page is shown.
    if (!splash || !splash->mounted())
        throw PlatformException(QStringLiteral("no_splash_screen"),
                                QStringLiteral("No splash screen is shown to take the configuration"));
    splash->store(config);

    // The splash page is gone after the first replacement; its navigator is not.
    const Context navigator = Context::of(&splash->context().navigator());
    // When NavigatorHelper already contains the target, "/" replaces the current page first, and
    // the target then replaces that.
    if (NavigatorHelper::contains(target))
        NavigatorHelper::pushReplacementNamed(navigator, QStringLiteral("/"));
    NavigatorHelper::pushReplacementNamed(navigator, target);
    co_return EncodableValue();
}

void SplashScreen::store(const HostConfiguration &config)
{
    if (StepOneIntake *stepOne = stepOne_(context().providers()))
        stepOne->setPartnerCode(config.partnerCode.value_or(QString()));
    AppConfig::instance().setConfig(config.logo, config.color, config.deviceType, config.partnerCode,
                                    config.referralCode, config.campaignId, config.logoRatio, config.kroUrl,
                                    config.kroTokenKey, config.kroXCsrfToken, config.env);
}

void SplashScreen::didChangeAppLifecycleState(AppLifecycle::State state)
{
    Console::print(QStringLiteral("====> Come here"));
    switch (state) {
    case AppLifecycle::Resumed:
        Console::print(QStringLiteral("====> Splash scree resumed"));
        // std::exchange clears the flag and returns its old value. Only the first Resumed after
        // Paused or Detached pulls the configuration, and an Inactive in between leaves the flag
        // set.
        if (std::exchange(inBackground_, false))
            fireAndForget(getConfig(this));
        break;
    case AppLifecycle::Inactive:
        Console::print(QStringLiteral("====> Splash screen inactive"));
        break;
    case AppLifecycle::Paused:
        Console::print(QStringLiteral("====> Splash screen paused"));
        inBackground_ = true;
        break;
    case AppLifecycle::Detached:
        Console::print(QStringLiteral("====> Splash screen detached"));
        inBackground_ = true;
        break;
    }
}

QCoro::Task<> SplashScreen::getConfig(QPointer<SplashScreen> splash)
{
    Console::print(QStringLiteral("Splash SET-CONFIG start version " EKYC_MODULE_VERSION));
    try {
        // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
        MethodChannel channel(configChannel);
        auto pulling = channel.invokeMethod(setConfigMethod);
        const EncodableValue reply = co_await std::move(pulling);
        Console::print(QStringLiteral("SET-CONFIG result ") + shownReply(reply));
        // A reply that is not text is turned into the same error as bad JSON, so the catch below
        // prints it and nothing is stored.
        if (!reply.isString())
            throw HostConfigurationError("the configuration reply is not a text");
        const HostConfiguration config = HostConfiguration::fromJsonText(reply.toString());
        // The await may outlive the page, so the QPointer is checked again after it.
        if (!splash || !splash->mounted())
            throw ContextError("the splash screen is gone");
        splash->store(config);
        splash->showScreen(config.screenId);
    } catch (const std::exception &error) {
        // Every failure ends here and is only printed. The splash page stays, and the next return
        // to the foreground tries again.
        Console::print(QString::fromUtf8(error.what()));
    }
}

void SplashScreen::showScreen(const HostConfiguration::Text &screenId)
{
    Console::print(QStringLiteral("Show screen: ") + screenId.value_or(QStringLiteral("null")));
    // Only this exact id opens the capture page; any other id, and no id at all, goes to
    // "/step_one".
    const bool captureFront = screenId == QStringLiteral("CAPTURE_FRONT");
    // The replacement happens after the current frame, and only if the page still exists by then.
    context().postFrame([splash = QPointer(this), captureFront] {
        if (!splash || !splash->mounted()) {
            Console::print(QStringLiteral("Show screen: the splash screen is gone, nothing to replace"));
            return;
        }
        if (captureFront)
            // Unnamed, and past NavigatorHelper: the routing history stays as it is.
            splash->context().navigator().pushReplacement(splash->captureFront_());
        else
            NavigatorHelper::pushReplacementNamed(splash->context(), QStringLiteral("/step_one"));
    });
}

} // namespace ekyc
