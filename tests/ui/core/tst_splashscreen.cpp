/*
 * Starts the module in a shown window with a fake step-one holder and a fake host, then checks how
 * the splash screen takes in configuration. The host can push a JSON text through set_config on
 * the "config" channel, or the splash can pull that same method when the app comes back to resumed
 * from a background state. An accepted intake stores the settings in AppConfig, hands the partner
 * code to the step-one holder and replaces the splash with the screen named in the configuration.
 * A rejected one answers "invalid_config" and leaves a sentinel configuration untouched. init
 * resets the lifecycle state, AppConfig and the routing history, which are process-wide and would
 * otherwise leak between tests.
 */
#include "FakeHost.h"
#include "QTestPrinters.h"
#include "WaitForTask.h"
#include "core/AppConfig.h"
#include "core/Module.h"
#include "core/NavigatorHelper.h"
#include "core/PlaceholderPage.h"
#include "core/SplashScreen.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/NoRoutePage.h"

#include <QLabel>
#include <QtTest>

using namespace ekyc;

namespace fake {

// Stands in for the registration flow's step-one holder: records what the splash screen hands over.
class EKycStepOneNotifier : public ChangeNotifier, public StepOneIntake
{
    Q_OBJECT
public:
    // cameraCalls lets startsOnTheSplashScreen check that the cameras were handed over exactly
    // once.
    void setCameras(const QList<CameraDescription> &list) override { cameras = list, ++cameraCalls; }
    void setPartnerCode(const QString &code) override { partnerCode = code; }

    QList<CameraDescription> cameras;
    int cameraCalls = 0;
    // nullopt means never set, unlike the empty code an intake without a partner_code hands over.
    std::optional<QString> partnerCode;
};

} // namespace fake

namespace {

// Every key the intake reads; the token values are distinctive so noTokenPrintedDuringIntake can
// search the console for them.
const QString fullConfig = QStringLiteral(
    "{\"partner_code\": \"PARTNER1\", \"color\": \"#112233\", \"device_type\": \"PHONE\","
    " \"logo\": \"https://partner.vn/logo.png\", \"referral_code\": \"REF1\", \"campaign_id\": \"CAMP1\","
    " \"logo_ratio\": 2.5, \"env\": \"dev\", \"screen_id\": \"/step_two\", \"kro_url\": \"https://kro.vn/\","
    " \"kro_token_key\": \"TOKEN-KEY-SECRET\", \"kro_xcsrf_token\": \"CSRF-SECRET\"}");

} // namespace

// The splash screen driven through the fake host: configuration pushed by the host and pulled on a
// return to the foreground.
class TestSplashScreen final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeHost> host;
    std::unique_ptr<AppShell> shell;
    QStringList printed;

    Context context() { return Context::of(&shell->navigator()); }
    fake::EKycStepOneNotifier &stepOne() { return shell->providers().get<fake::EKycStepOneNotifier>(); }
    const Route &top() { return *shell->navigator().top(); }
    // Routes without a name, such as a generated page, report "<unnamed>".
    QString topName() { return top().settings().name.value_or("<unnamed>"); }
    bool splashOnTop() { return qobject_cast<SplashScreen *>(top().widget()) != nullptr; }

    // The host's push; the error reply, if any.
    std::optional<PlatformException> push(const EncodableValue &argument, const QString &method = "set_config")
    {
        try {
            // Waits up to 2000 ms; an error reply comes back as a PlatformException, which is
            // returned rather than failing the test.
            waitForTask(host->bridge().invokeMethod("config", method, argument), 2000);
        } catch (const PlatformException &error) {
            return error;
        }
        return std::nullopt;
    }

    // A return to the foreground, which makes a shown splash screen pull its configuration.
    void resume()
    {
        // Passing through paused matters: activationWithoutBackgroundDoesNotPull shows that
        // inactive straight to resumed does not pull.
        AppLifecycle::instance().setState(AppLifecycle::Inactive);
        AppLifecycle::instance().setState(AppLifecycle::Paused);
        AppLifecycle::instance().setState(AppLifecycle::Resumed);
    }

    // A configuration to check that a failed intake stored nothing.
    static void storeSentinel()
    {
        // Partner code "BEFORE" and logo ratio 9.0 are what failure tests read back to prove
        // nothing was stored.
        AppConfig::instance().setConfig("https://before/logo.png", "#000000", "BEFORE", "BEFORE", {}, {}, 9.0, {},
                                        {}, {}, "before");
    }

private slots:
    void init()
    {
        printed.clear();
        Console::setSink([this](const QString &line) { printed << line; });
        // Both singletons start each test resumed and empty, whatever the previous test left.
        AppLifecycle::instance().setState(AppLifecycle::Resumed);
        AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        host = std::make_unique<FakeHost>();

        Module::Options options;
        options.holders.provide<fake::EKycStepOneNotifier>();
        shell.reset(waitForTask(Module::main(std::move(options))));
        // A phone-sized window, shown and exposed, so the steps that wait for a frame can run.
        shell->resize(390, 844);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
        NavigatorHelper::popUntil(context(), QString()); // a fresh routing history
        printed.clear();
    }
    void cleanup()
    {
        // The shell goes before the host it talks to.
        shell.reset();
        host.reset();
        Console::setSink({});
    }

    void startsOnTheSplashScreen()
    {
        QVERIFY(splashOnTop());
        QCOMPARE(topName(), QStringLiteral("/"));
        // The start hands the cameras to the step-one holder once.
        QCOMPARE(stepOne().cameraCalls, 1);
    }

    void push_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("route");
        QTest::addColumn<std::optional<QString>>("partnerCode");
        QTest::addColumn<QString>("holderPartnerCode");
        QTest::addColumn<std::optional<double>>("logoRatio");

        // Missing, empty or null screen_id all lead to /step_one. A null partner_code leaves
        // AppConfig empty but hands "" to the holder. logo_ratio 2 gives 2.0, while the text "3"
        // is accepted but falls back to 1.0, and an absent ratio stays nullopt.
        QTest::newRow("every key") << fullConfig << "/step_two" << std::optional<QString>("PARTNER1") << "PARTNER1"
                                   << std::optional<double>(2.5);
        QTest::newRow("screen_id absent") << "{\"partner_code\": \"P\"}" << "/step_one" << std::optional<QString>("P")
                                          << "P" << std::optional<double>();
        QTest::newRow("screen_id empty") << "{\"screen_id\": \"\"}" << "/step_one" << std::optional<QString>() << ""
                                         << std::optional<double>();
        QTest::newRow("screen_id null") << "{\"screen_id\": null}" << "/step_one" << std::optional<QString>() << ""
                                        << std::optional<double>();
        QTest::newRow("partner_code null") << "{\"partner_code\": null}" << "/step_one" << std::optional<QString>()
                                           << "" << std::optional<double>();
        QTest::newRow("logo_ratio 1.5") << "{\"logo_ratio\": 1.5}" << "/step_one" << std::optional<QString>() << ""
                                        << std::optional<double>(1.5);
        QTest::newRow("logo_ratio 2") << "{\"logo_ratio\": 2}" << "/step_one" << std::optional<QString>() << ""
                                      << std::optional<double>(2.0);
        QTest::newRow("logo_ratio \"3\"") << "{\"logo_ratio\": \"3\"}" << "/step_one" << std::optional<QString>()
                                          << "" << std::optional<double>(1.0);
        QTest::newRow("unknown keys ignored") << "{\"extra\": 1, \"screen_id\": \"/step_three\"}" << "/step_three"
                                              << std::optional<QString>() << "" << std::optional<double>();
    }
    void push()
    {
        QFETCH(QString, config);
        QFETCH(QString, route);
        QFETCH(std::optional<QString>, partnerCode);
        QFETCH(QString, holderPartnerCode);
        QFETCH(std::optional<double>, logoRatio);

        // An accepted push answers without an error.
        QCOMPARE(push(config), std::nullopt);
        QCOMPARE(AppConfig::instance().partnerCode(), partnerCode);
        QCOMPARE(stepOne().partnerCode, std::optional<QString>(holderPartnerCode));
        QCOMPARE(AppConfig::instance().logoRatio(), logoRatio);
        QCOMPARE(topName(), route);
        // The splash is replaced, so history and stack each hold only the target.
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{route});
        QCOMPARE(shell->navigator().depth(), 1);
    }

    void pushStoresEverySetting()
    {
        // Each text setting is stored exactly as given.
        QCOMPARE(push(fullConfig), std::nullopt);
        const AppConfig &config = AppConfig::instance();
        QCOMPARE(config.logo(), AppConfig::Text("https://partner.vn/logo.png"));
        QCOMPARE(config.color(), AppConfig::Text("#112233"));
        QCOMPARE(config.deviceType(), AppConfig::Text("PHONE"));
        QCOMPARE(config.referralCode(), AppConfig::Text("REF1"));
        QCOMPARE(config.campaignId(), AppConfig::Text("CAMP1"));
        QCOMPARE(config.env(), AppConfig::Text("dev"));
        QCOMPARE(config.kroUrl(), AppConfig::Text("https://kro.vn/"));
        QCOMPARE(config.kroTokenKey(), AppConfig::Text("TOKEN-KEY-SECRET"));
        QCOMPARE(config.kroXCsrfToken(), AppConfig::Text("CSRF-SECRET"));
    }

    // Only the pull understands "CAPTURE_FRONT"; pushed, it is just an unknown route name.
    void pushedCaptureFrontIsNoRoute()
    {
        // A pushed screen_id goes through pushNamed like any name, so CAPTURE_FRONT reaches the
        // no-route page and is recorded.
        QCOMPARE(push("{\"screen_id\": \"CAPTURE_FRONT\"}"), std::nullopt);
        auto *page = qobject_cast<NoRoutePage *>(top().widget());
        QVERIFY(page);
        QCOMPARE(page->findChild<QLabel *>()->text(), QStringLiteral("No route defined for CAPTURE_FRONT"));
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{"CAPTURE_FRONT"});
    }

    void pushRejected_data()
    {
        // The argument must be text holding a JSON object with the right value types; each row
        // breaks one of these.
        QTest::addColumn<EncodableValue>("argument");
        QTest::newRow("null argument (empty text)") << EncodableValue();
        QTest::newRow("number argument") << EncodableValue(int32_t(5));
        QTest::newRow("map argument") << EncodableValue(EncodableMap{{"screen_id", "/step_two"}});
        QTest::newRow("not JSON") << EncodableValue("screen_id=/step_two");
        QTest::newRow("JSON array") << EncodableValue("[{\"screen_id\": \"/step_two\"}]");
        QTest::newRow("number for a text key") << EncodableValue("{\"partner_code\": 7, \"screen_id\": \"/step_two\"}");
        QTest::newRow("object for screen_id") << EncodableValue("{\"screen_id\": {}}");
    }
    void pushRejected()
    {
        QFETCH(EncodableValue, argument);
        // Set before the push so the checks below can prove the rejected intake stored nothing.
        storeSentinel();
        const auto error = push(argument);
        QVERIFY(error);
        QCOMPARE(error->code, QStringLiteral("invalid_config"));
        QCOMPARE(AppConfig::instance().partnerCode(), AppConfig::Text("BEFORE"));
        QCOMPARE(AppConfig::instance().logoRatio(), std::optional<double>(9.0));
        // The holder never received a partner code, and the splash stays with an empty history.
        QCOMPARE(stepOne().partnerCode, std::nullopt);
        QVERIFY(splashOnTop());
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{});
    }

    void otherMethodAnsweredNull()
    {
        // A method other than set_config only logs the call and answers null; the splash stays.
        QCOMPARE(push("{}", "get_config"), std::nullopt);
        QCOMPARE(printed, (QStringList{"COME ------", "Call method: get_config"}));
        QVERIFY(splashOnTop());
    }

    void pushConsoleLines()
    {
        // The logged result repeats the JSON with kro_token_key masked as "***".
        QCOMPARE(push("{\"partner_code\": \"P\", \"kro_token_key\": \"TK\"}"), std::nullopt);
        QCOMPARE(printed.mid(0, 4), (QStringList{"COME ------", "Call method: set_config",
                                                 "SET-CONFIG result {\"partner_code\": \"P\", \"kro_token_key\": \"***\"}",
                                                 "SET-CONFIG"}));
    }

    // The target is already open: "/" first, then the target, both by replacement.
    void pushNamingARouteInTheHistory()
    {
        QCOMPARE(push("{\"screen_id\": \"/step_two\"}"), std::nullopt);
        NavigatorHelper::pushNamed(context(), "/"); // e.g. a back action that leaves the module
        QVERIFY(splashOnTop());
        QCOMPARE(NavigatorHelper::routingHistory(), (QStringList{"/step_two", "/"}));
        printed.clear();

        QCOMPARE(push("{\"screen_id\": \"/step_two\"}"), std::nullopt);
        // One replacement brings back "/", the second puts the target on top.
        QCOMPARE(printed.count("Push replacement Named"), 2);
        // The "/" entry is swapped for the target, leaving the earlier /step_two entry below it.
        QCOMPARE(NavigatorHelper::routingHistory(), (QStringList{"/step_two", "/step_two"}));
        QCOMPARE(topName(), QStringLiteral("/step_two"));
        // Two pages: the first /step_two and its fresh replacement.
        QCOMPARE(shell->navigator().depth(), 2);
        // The splash widgets are deleted some time after being replaced, hence the polling.
        QTRY_COMPARE(shell->findChildren<SplashScreen *>().size(), 0);
    }

    void pushAfterTheSplashScreenIsGone()
    {
        // No screen_id, so the first push opens /step_one and the splash is gone.
        QCOMPARE(push("{\"partner_code\": \"FIRST\"}"), std::nullopt);
        QCOMPARE(topName(), QStringLiteral("/step_one"));
        printed.clear();

        // With no splash screen left, the push logs its result but answers "no_splash_screen" and
        // stores nothing.
        const auto error = push("{\"partner_code\": \"SECOND\", \"screen_id\": \"/step_two\"}");
        QVERIFY(error);
        QCOMPARE(error->code, QStringLiteral("no_splash_screen"));
        QCOMPARE(printed.mid(0, 3), (QStringList{"COME ------", "Call method: set_config",
                                                 "SET-CONFIG result {\"partner_code\": \"SECOND\", \"screen_id\": \"/step_two\"}"}));
        QCOMPARE(AppConfig::instance().partnerCode(), AppConfig::Text("FIRST"));
        QCOMPARE(stepOne().partnerCode, std::optional<QString>("FIRST"));
        QCOMPARE(topName(), QStringLiteral("/step_one"));
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
    }

    void pull_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("route");
        // A pulled screen_id naming a route is ignored and step one opens; only CAPTURE_FRONT
        // chooses another page.
        QTest::newRow("a route name opens step one") << "{\"screen_id\": \"/step_two\", \"partner_code\": \"P\"}"
                                                     << "/step_one";
        QTest::newRow("no screen_id opens step one") << "{\"partner_code\": \"P\"}" << "/step_one";
        QTest::newRow("CAPTURE_FRONT opens the capture-only front-ID page")
            << "{\"screen_id\": \"CAPTURE_FRONT\", \"partner_code\": \"P\"}" << "<unnamed>";
    }
    void pull()
    {
        QFETCH(QString, config);
        QFETCH(QString, route);
        host->answer("config", "set_config", config);
        resume();
        // The pull runs asynchronously after the resume, so both storing and navigation are
        // polled.
        QTRY_COMPARE(AppConfig::instance().partnerCode(), AppConfig::Text("P"));
        QCOMPARE(stepOne().partnerCode, std::optional<QString>("P"));
        QTRY_VERIFY(!splashOnTop());
        QCOMPARE(topName(), route);
        // Exactly one pull, with a null argument.
        QCOMPARE(host->calls("config"), (QList<MethodCall>{{"set_config", {}}}));
        if (route == "<unnamed>") {
            auto *page = qobject_cast<PlaceholderPage *>(top().widget());
            QVERIFY(page);
            QCOMPARE(page->routeName(), QStringLiteral("/capture_front_id"));
            // The capture-only page is pushed without going through the routing history.
            QCOMPARE(NavigatorHelper::routingHistory(), QStringList{});
        } else {
            QCOMPARE(NavigatorHelper::routingHistory(), QStringList{route});
        }
    }

    // The navigation waits for the frame after the storing step: nothing moves while nothing is drawn.
    void pullNavigatesAfterTheNextFrame()
    {
        host->answer("config", "set_config", "{\"partner_code\": \"P\"}");
        // Hidden, so no frame is drawn: the configuration is stored, but the splash stays on top
        // through the wait until the window shows again.
        shell->hide();
        resume();
        QTRY_COMPARE(AppConfig::instance().partnerCode(), AppConfig::Text("P"));
        QTest::qWait(50);
        QVERIFY(splashOnTop());
        shell->show();
        QTRY_COMPARE(topName(), QStringLiteral("/step_one"));
    }

    void pullFailures_data()
    {
        // 1 makes the host answer with an error, 2 leaves the method without a handler, 0 answers
        // with the reply column.
        QTest::addColumn<int>("answer");
        QTest::addColumn<EncodableValue>("reply");
        QTest::newRow("error reply") << 1 << EncodableValue();
        QTest::newRow("no handler") << 2 << EncodableValue();
        QTest::newRow("reply not a text") << 0 << EncodableValue(EncodableMap{{"screen_id", "/step_one"}});
        QTest::newRow("null reply") << 0 << EncodableValue();
        QTest::newRow("not JSON") << 0 << EncodableValue("nope");
        QTest::newRow("JSON array") << 0 << EncodableValue("[]");
        QTest::newRow("wrong key type") << 0 << EncodableValue("{\"env\": 1}");
    }
    void pullFailures()
    {
        QFETCH(int, answer);
        QFETCH(EncodableValue, reply);
        if (answer == 1)
            host->answerError("config", "set_config", PlatformException("UNAVAILABLE", "no configuration"));
        else if (answer == 2)
            host->answerNoHandler("config", "set_config");
        else
            host->answer("config", "set_config", reply);
        storeSentinel();
        printed.clear();

        resume();
        QTRY_COMPARE(host->calls("config").size(), 1);
        // Waits for the failure line, then waits a little longer so a late navigation or store
        // would still show.
        QTRY_VERIFY(printed.size() > 4); // lifecycle lines, start line, then the failure
        QTest::qWait(50);
        QCOMPARE(AppConfig::instance().partnerCode(), AppConfig::Text("BEFORE"));
        QCOMPARE(stepOne().partnerCode, std::nullopt);
        QVERIFY(splashOnTop());
        // A failed pull never reaches the navigation step.
        QVERIFY(!printed.contains("Show screen: null"));
    }

    void lifecycleChanges()
    {
        // Every pull fails, so the splash stays on top and sees each state change.
        host->answerError("config", "set_config", PlatformException("UNAVAILABLE"));
        AppLifecycle &lifecycle = AppLifecycle::instance();
        lifecycle.setState(AppLifecycle::Inactive);
        lifecycle.setState(AppLifecycle::Paused);
        lifecycle.setState(AppLifecycle::Detached);
        lifecycle.setState(AppLifecycle::Resumed);
        lifecycle.setState(AppLifecycle::Paused);
        lifecycle.setState(AppLifecycle::Resumed);
        // Each change logs "Come here" and then its state line.
        QCOMPARE(printed.mid(0, 8), (QStringList{"====> Come here", "====> Splash screen inactive", "====> Come here",
                                                "====> Splash screen paused", "====> Come here",
                                                "====> Splash screen detached", "====> Come here",
                                                "====> Splash scree resumed"}));
        // Six state changes, six lines.
        QCOMPARE(printed.count("====> Come here"), 6);
        // Two pulls, one after Detached and one after Paused; Inactive and Paused themselves pull
        // nothing.
        QCOMPARE(printed.count("Splash SET-CONFIG start version 1.0.4"), 2);
        QTRY_COMPARE(host->calls("config").size(), 2);
    }

    // A window losing and regaining focus (a desktop window's first activation too) never left the
    // foreground: no pull that could race the host's push.
    void activationWithoutBackgroundDoesNotPull()
    {
        // Inactive to resumed and back never passes a background state.
        AppLifecycle &lifecycle = AppLifecycle::instance();
        lifecycle.setState(AppLifecycle::Inactive);
        lifecycle.setState(AppLifecycle::Resumed);
        lifecycle.setState(AppLifecycle::Inactive);
        lifecycle.setState(AppLifecycle::Resumed);
        QTest::qWait(20);
        // Both resumes are logged, yet neither starts a pull or calls the host.
        QCOMPARE(printed.count("====> Splash scree resumed"), 2);
        QVERIFY(!printed.contains("Splash SET-CONFIG start version 1.0.4"));
        QCOMPARE(host->calls("config").size(), 0);
    }

    void lifecycleIgnoredOnceTheSplashScreenIsGone()
    {
        // An empty configuration opens step one, after which the splash screen is deleted.
        QCOMPARE(push("{}"), std::nullopt);
        QTRY_COMPARE(shell->findChildren<SplashScreen *>().size(), 0);
        printed.clear();
        // With no splash left, a full background and resume logs no lifecycle line and pulls
        // nothing.
        resume();
        QTest::qWait(20);
        QVERIFY(!printed.contains("====> Come here"));
        QCOMPARE(host->calls("config").size(), 0);
    }

    // Whatever the path, the back-office tokens never reach the console in the clear.
    void noTokenPrintedDuringIntake()
    {
        // All three paths run: a pull, a push after going back to "/", and a push rejected because
        // env is a number.
        host->answer("config", "set_config", fullConfig);
        resume();
        QTRY_VERIFY(!splashOnTop());
        NavigatorHelper::pushNamed(context(), "/");
        QCOMPARE(push(fullConfig), std::nullopt);
        QVERIFY(push(QString(fullConfig).replace("\"env\": \"dev\"", "\"env\": 1")).has_value());

        // At least two intakes logged their result, so the scan below covers real output.
        QVERIFY(printed.count("SET-CONFIG") >= 2);
        for (const QString &line : std::as_const(printed)) {
            QVERIFY2(!line.contains("TOKEN-KEY-SECRET"), qPrintable(line));
            QVERIFY2(!line.contains("CSRF-SECRET"), qPrintable(line));
        }
    }
};

QTEST_MAIN(TestSplashScreen)
#include "tst_splashscreen.moc"
