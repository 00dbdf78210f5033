/*
 * Tests the host guide's side of the module's channels. Sides joins a BinaryMessenger standing for
 * the module to a HostBridge that answerTheModule fills with the guide's handlers, and each call
 * from the module's side is awaited until the host answers. The host functions defined before the
 * include record what they receive into file-level lists, and init empties those lists before each
 * test. The tests cover configuration pulls, events and results, how each close method is answered
 * and which captures are kept, the iOS close request, the configuration push, and console routing.
 */
#include "QTestPrinters.h"
#include "WaitForTask.h"

#include "core/HostClose.h"
#include "platform/Console.h"
#include "platform/Platform.h"

#include <QSignalSpy>
#include <QtTest>

// The host's own parts that the guide's code calls.
namespace {
// The configuration the host hands out. set_config must return it unchanged, and the push must
// send it as set_config's argument.
const QString configuration = QStringLiteral(R"({"partner_code":"GUIDE","env":"dev","screen_id":"/step_one"})");
QStringList events;
QStringList results;
QStringList captures;
QStringList consoleLines;
} // namespace

QString hostConfiguration()
{
    return configuration;
}
// Joins the name and its pairs with one space, the form eventsAndResult compares against.
void logEvent(const QString &name, const QString &pairs)
{
    events << name + u' ' + pairs;
}
void keepResult(const QString &result)
{
    results << result;
}
void keepCapture(const QString &result)
{
    captures << result;
}
void keepConsoleLine(const QString &line)
{
    consoleLines << line;
}

#include "host-channels.inc"

using namespace ekyc;

namespace {
// Capture results as the module reports them: the picture paths, the screen, and one data object
// per side. Per closeAnswers_data, a statusCode of 0 accepts a side and any other value refuses
// it.
const QString frontResult = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":""},"screen_id":"/capture_front_id","data":{"front":{"statusCode":0},"back":null}})");
const QString backResult = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":"/tmp/back.jpg"},"screen_id":"/capture_back_id","data":{"front":{"statusCode":0},"back":{"statusCode":0}}})");
const QString refusedFront = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":""},"screen_id":"/capture_front_id","data":{"front":{"statusCode":12}}})");
const QString refusedBack = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":"/tmp/back.jpg"},"screen_id":"/capture_back_id","data":{"front":{"statusCode":0},"back":{"statusCode":3}}})");
// A gateway's refusal has a "status" and no "statusCode": the module goes on to the back.
const QString frontRefusedByStatus = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":""},"screen_id":"/capture_front_id","data":{"front":{"status":"FAIL","code":"403","message":"Forbidden"},"back":null}})");
const QString backAfterFrontRefusedByStatus = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":"/tmp/back.jpg"},"screen_id":"/capture_back_id","data":{"front":{"status":"FAIL","code":"403","message":"Forbidden"},"back":{"statusCode":0}}})");
const QString backRefusedByStatus = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":"/tmp/back.jpg"},"screen_id":"/capture_back_id","data":{"front":{"statusCode":0},"back":{"status":"FAIL","message":"Forbidden"}}})");
const QString frontRefusedAsText = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":""},"screen_id":"/capture_front_id","data":{"front":{"statusCode":"12"},"back":null}})");
const QString frontAcceptedAsText = QStringLiteral(
    R"({"capture":{"front":"/tmp/front.jpg","back":""},"screen_id":"/capture_front_id","data":{"front":{"statusCode":"0","status":"SUCCESS"},"back":null}})");
// A liveness result with `answer` as the service's answer.
QString livenessResult(const char *answer)
{
    return QStringLiteral(R"({"capture":{"front":"","back":""},"screen_id":"/capture_liveness",)"
                          R"("liveness":{"video":"/tmp/recording.mp4","image":"/tmp/liveness.jpg"},)"
                          R"("data":{"front":null,"back":null,"liveness":%1}})")
        .arg(QString::fromUtf8(answer));
}
// The argument map sent with close and close_liveness. Both methods are answered with the text
// "true" and keep no capture.
const EncodableValue closing = EncodableMap{{"data", "EKyc Closing"}};

// Collects the messages that reach the handler installed in consoleRouted, meaning those not taken
// by the console routing.
QStringList hostMessages;
void keepOtherMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    hostMessages << message;
}

// The module's side of the channels, and a host answering them with the guide's handlers.
struct Sides
{
    // The module's end of the channels; each MethodChannel built on it reaches the host.
    BinaryMessenger module;
    // Built from module, so it must stay declared after it: members are initialised in declaration
    // order.
    HostBridge host{module};

    Sides() { answerTheModule(host); }

    // Invokes method on channel from the module's side and blocks until the host answers. It
    // returns the answer or rethrows the host's exception, which the tests then catch.
    EncodableValue call(const QString &channel, const QString &method, EncodableValue arguments = {})
    {
        return waitForTask(MethodChannel(channel, module).invokeMethod(method, std::move(arguments)));
    }
};
} // namespace

// The guide's handlers and its push of the configuration, against what the module sends and reads.
class TestHostGuide final : public QObject
{
    Q_OBJECT
private slots:
    // The lists are file-level and outlive each Sides, so they are emptied before every test.
    void init()
    {
        events.clear();
        results.clear();
        captures.clear();
        consoleLines.clear();
        hostMessages.clear();
    }

    void configurationPulls_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::newRow("config") << "config";
        QTest::newRow("init_channel") << "init_channel";
    }
    // Both channels answer set_config with the configuration text. A get_config, which the host
    // has no handler for, comes back as MissingPluginException.
    void configurationPulls()
    {
        QFETCH(QString, channel);
        Sides sides;
        QCOMPARE(sides.call(channel, "set_config"), EncodableValue(configuration));
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, sides.call(channel, "get_config"));
    }

    // An event call records its name and argument and returns an empty value. A success call must
    // carry a map with the result under data. Given the bare text instead, it throws
    // PlatformException with code bad_result and keeps nothing, so results stays at one entry.
    void eventsAndResult()
    {
        Sides sides;
        QCOMPARE(sides.call("event", "REGISTER_eKYC_OTP", R"({"dataArray": []})"), EncodableValue());
        QCOMPARE(events, QStringList{R"(REGISTER_eKYC_OTP {"dataArray": []})"});

        const QString result = QStringLiteral(R"({"status":"SUCCESS","data":"{}"})");
        QCOMPARE(sides.call("success", "success", EncodableMap{{"data", result}}), EncodableValue());
        QCOMPARE(results, QStringList{result});
        try {
            sides.call("success", "success", result);
            QFAIL("a result without its map was taken");
        } catch (const PlatformException &error) {
            QCOMPARE(error.code, QStringLiteral("bad_result"));
        }
        QCOMPARE(results.size(), 1);
    }

    // The answer is the text "false" while the capture view must stay and "true" when it may
    // close; kept lists what keepCapture receives. A good front is kept but answered "false"
    // because the back is still to come. A refused side is neither kept nor closed. A back
    // following a front refused by status, or itself refused by status, closes without being kept.
    void closeAnswers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<EncodableValue>("arguments");
        QTest::addColumn<EncodableValue>("answer");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("close") << "close" << closing << EncodableValue("true") << QStringList();
        QTest::newRow("close_liveness") << "close_liveness" << closing << EncodableValue("true") << QStringList();
        QTest::newRow("the front, before the back") << "close_capture" << EncodableValue(frontResult)
                                                    << EncodableValue("false") << QStringList{frontResult};
        QTest::newRow("the back") << "close_capture" << EncodableValue(backResult) << EncodableValue("true")
                                  << QStringList{backResult};
        // A refused side's page stays for another picture, so the view must stay too.
        QTest::newRow("a refused front") << "close_capture" << EncodableValue(refusedFront) << EncodableValue("false")
                                         << QStringList();
        QTest::newRow("a refused back") << "close_capture" << EncodableValue(refusedBack) << EncodableValue("false")
                                        << QStringList();
        // A side refused by its "status" or by a "statusCode" sent as text is not the customer's card.
        QTest::newRow("a front refused by its status") << "close_capture" << EncodableValue(frontRefusedByStatus)
                                                       << EncodableValue("false") << QStringList();
        QTest::newRow("a back after a front refused by its status")
            << "close_capture" << EncodableValue(backAfterFrontRefusedByStatus) << EncodableValue("true") << QStringList();
        QTest::newRow("a back refused by its status") << "close_capture" << EncodableValue(backRefusedByStatus)
                                                      << EncodableValue("true") << QStringList();
        QTest::newRow("a front refused by a status code as text") << "close_capture" << EncodableValue(frontRefusedAsText)
                                                                  << EncodableValue("false") << QStringList();
        QTest::newRow("a front accepted by a status code as text")
            << "close_capture" << EncodableValue(frontAcceptedAsText) << EncodableValue("false")
            << QStringList{frontAcceptedAsText};
        // The liveness page returns to the root whatever the answer, so every one is answered "true";
        // the video is kept only when the service accepted it and its verdict says the face is real.
        const auto liveness = [](const char *name, const char *answer, bool kept) {
            const QString result = livenessResult(answer);
            QTest::addRow("liveness: %s", name) << "close_capture" << EncodableValue(result) << EncodableValue("true")
                                                << (kept ? QStringList{result} : QStringList());
        };
        // Taken together, the rows keep only an answer that is a JSON object holding an object
        // with a liveness text of REAL, and that has no refusing statusCode or status. A status
        // code sent as text counts by its number, and an absent statusCode is not a refusal.
        liveness("accepted", R"({"message":"OK","object":{"liveness":"REAL"},"statusCode":0})", true);
        liveness("accepted without a status code", R"({"object":{"liveness":"REAL"}})", true);
        liveness("accepted, as the sandbox answers", R"({"statusCode":0,"statusMessage":"OK","object":{"liveness":"REAL","score":0.97}})", true);
        liveness("accepted by a status code as text", R"({"statusCode":"0","status":"SUCCESS","object":{"liveness":"REAL"}})", true);
        liveness("refused, a fake face", R"({"statusCode":12,"object":{"liveness":"FAKE"}})", false);
        // Accepted by the service, but not a real face: no verdict, or another one.
        liveness("a fake face beside a zero status code", R"({"statusCode":0,"object":{"liveness":"FAKE"}})", false);
        liveness("empty", "{}", false);
        liveness("a zero status code without a verdict", R"({"statusCode":0})", false);
        liveness("a status code as text without a verdict", R"({"statusCode":"0","status":"SUCCESS"})", false);
        liveness("an object without a verdict", R"({"statusCode":0,"object":{"score":0.97}})", false);
        liveness("a verdict that is no text", R"({"statusCode":0,"object":{"liveness":true}})", false);
        liveness("a verdict outside the object", R"({"statusCode":0,"liveness":"REAL"})", false);
        liveness("refused", R"({"statusCode":4})", false);
        liveness("refused by a status code as text", R"({"statusCode":"12"})", false);
        liveness("refused by its status", R"({"status":"FAIL","code":"403","message":"Forbidden"})", false);
        liveness("refused by its status beside a zero status code", R"({"statusCode":0,"status":"FAIL"})", false);
        // An array is not an object, even when it holds a zero status code and REAL.
        liveness("not an object", R"([{"statusCode":0},"REAL"])", false);
        // What else the module hands on for a video: any JSON text.
        liveness("null", "null", false);
        liveness("a zero", "0", false);
        liveness("a zero as a fraction", "0.0", false);
        liveness("a text", R"("OK")", false);
    }
    // Each row gets fresh Sides. kept is empty for every row whose result must not be stored, so
    // captures must stay empty for those rows.
    void closeAnswers()
    {
        QFETCH(QString, method);
        QFETCH(EncodableValue, arguments);
        QFETCH(EncodableValue, answer);
        QFETCH(QStringList, kept);
        Sides sides;
        QCOMPARE(sides.call("close", method, arguments), answer);
        QCOMPARE(captures, kept);
    }

    // The module's own close request, as on iOS where it asks the host first.
    void closeDismissesTheModule()
    {
        // The platform is set to iOS before the bridge and its handlers are made. It is set back
        // to Android once the request has finished and before the signal is awaited. The request
        // must make the host emit dismissRequested exactly once.
        Platform::set(Platform::IOS);
        HostBridge host;
        answerTheModule(host);
        QSignalSpy dismissed(&host, &HostBridge::dismissRequested);
        waitForTask(HostClose::requestClose(QStringLiteral("close")));
        Platform::set(Platform::Android);
        QTRY_COMPARE(dismissed.count(), 1);
    }

    // "takes it" installs a config handler that succeeds, "refuses it" one that throws
    // PlatformException, and an empty module installs none. Only the first row counts as taken.
    void pushConfiguration_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken") << "takes it" << true;
        QTest::newRow("refused") << "refuses it" << false;
        QTest::newRow("no module listening") << "" << false;
    }
    // The handler records every call, so the test can check that exactly one set_config arrived
    // with the configuration as its argument. A refusal or a missing listener must make
    // pushConfiguration return false, since a thrown exception would fail the comparison.
    void pushConfiguration()
    {
        QFETCH(QString, module);
        QFETCH(bool, taken);
        Sides sides;
        QList<MethodCall> received;
        if (!module.isEmpty()) {
            const bool refuses = module == QLatin1String("refuses it");
            MethodChannel(QStringLiteral("config"), sides.module)
                .setMethodCallHandler([&received, refuses](const MethodCall &call) -> QCoro::Task<EncodableValue> {
                    received << call;
                    if (refuses)
                        throw PlatformException(QStringLiteral("invalid_config"), QStringLiteral("not a JSON object"));
                    co_return EncodableValue();
                });
        }
        QCOMPARE(waitForTask(::pushConfiguration(sides.host)), taken);
        if (!module.isEmpty())
            QCOMPARE(received, (QList<MethodCall>{{QStringLiteral("set_config"), configuration}}));
    }

    // A recording handler is installed first so the test can see that routeTheConsole sends
    // Console::print lines to keepConsoleLine while qWarning still reaches the handler in place.
    // The earlier handler is put back before the comparisons, so a failing comparison prints
    // normally.
    void consoleRouted()
    {
        const QtMessageHandler before = qInstallMessageHandler(keepOtherMessage);
        routeTheConsole();
        Console::print(QStringLiteral("Push to the next screen: /step_one"));
        qWarning("a message of the host's own");
        qInstallMessageHandler(before);
        QCOMPARE(consoleLines, QStringList{"Push to the next screen: /step_one"});
        QCOMPARE(hostMessages, QStringList{"a message of the host's own"});
    }
};

QTEST_GUILESS_MAIN(TestHostGuide)
#include "tst_hostguide.moc"
