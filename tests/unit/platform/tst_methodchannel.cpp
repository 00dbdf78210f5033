/*
 * Tests method calls over a BinaryMessenger in both directions. The module can call a handler that
 * HostBridge sets for a channel, and the host can call a handler set on the module's
 * MethodChannel. Sides builds one messenger with one bridge and, per data row, picks which side
 * answers on the "config" channel and which side calls. Replies are QCoro tasks that waitForTask
 * runs to their end. A handler's exception comes back to the caller as PlatformException, and a
 * missing handler as MissingPluginException. The last tests reach past the channels to the raw
 * messenger and to the bridge's dismiss signal.
 */
#include "platform/HostBridge.h"
#include "platform/MethodChannel.h"
#include "platform/MissingPluginException.h"
#include "platform/StandardMethodCodec.h"

#include "QTestPrinters.h"
#include "WaitForTask.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

#include <chrono>
#include <stdexcept>

using namespace ekyc;
using namespace std::chrono_literals;

namespace {

enum class Failure { Platform, Runtime, NotImplemented };

// Sleeps first, so the exception comes from a handler that has already suspended rather than from
// its first synchronous part.
QCoro::Task<EncodableValue> failWith(Failure failure, MethodCall call)
{
    co_await QCoro::sleepFor(1ms);
    switch (failure) {
    case Failure::Platform:
        throw PlatformException(QStringLiteral("E42"), QStringLiteral("bad config"), EncodableMap{{"key", "logo"}});
    case Failure::Runtime:
        throw std::runtime_error("disk full");
    case Failure::NotImplemented:
        // Declining a method this way should look the same to the caller as having no handler,
        // which noHandlerIsItsOwnError checks.
        throw MissingPluginException(call.method, QStringLiteral("config"));
    }
    co_return EncodableValue();
}

// Which side answers and which side calls.
struct Sides
{
    BinaryMessenger module;
    // Declared after module, so the bridge is built on an existing messenger and destroyed before
    // it.
    HostBridge host{module};

    void answer(bool hostAnswers, MethodChannel::MethodCallHandler handler)
    {
        // When the host answers, the module calls through a MethodChannel, and the other way
        // round; call below mirrors this choice.
        if (hostAnswers)
            host.setMethodCallHandler(QStringLiteral("config"), std::move(handler));
        else
            MethodChannel(QStringLiteral("config"), module).setMethodCallHandler(std::move(handler));
    }

    QCoro::Task<EncodableValue> call(bool hostAnswers, const QString &method, EncodableValue arguments = {})
    {
        if (hostAnswers)
            return MethodChannel(QStringLiteral("config"), module).invokeMethod(method, std::move(arguments));
        return host.invokeMethod(QStringLiteral("config"), method, std::move(arguments));
    }
};

} // namespace

class TestMethodChannel final : public QObject
{
    Q_OBJECT
private slots:
    void bothDirections_data()
    {
        QTest::addColumn<bool>("hostAnswers");
        QTest::newRow("module calls host") << true;
        QTest::newRow("host calls module") << false;
    }

    // Reuses the one-column table, giving one row per direction.
    void callsAreAnsweredOnLaterTurns_data() { bothDirections_data(); }
    void callsAreAnsweredOnLaterTurns()
    {
        QFETCH(bool, hostAnswers);
        Sides sides;
        QList<MethodCall> received;
        sides.answer(hostAnswers, [&received](const MethodCall &call) -> QCoro::Task<EncodableValue> {
            received << call;
            co_await QCoro::sleepFor(1ms); // an answer that takes time
            co_return EncodableValue(EncodableMap{{"echo", call.arguments}});
        });

        // A mixed list of a string, a 32-bit int and a double, echoed back under a map key, so the
        // reply shows the arguments went out and came back unchanged.
        const EncodableValue arguments = EncodableList{"a", int32_t(1), 2.5};
        auto reply = sides.call(hostAnswers, QStringLiteral("set_config"), arguments);
        QVERIFY(received.isEmpty()); // delivery is queued, as on a platform

        QCOMPARE(waitForTask(std::move(reply)), EncodableValue(EncodableMap{{"echo", arguments}}));
        // The handler saw exactly one call, with the method name and arguments as sent.
        QCOMPARE(received, (QList<MethodCall>{{QStringLiteral("set_config"), arguments}}));
    }

    void handlerFailuresBecomeErrorReplies_data()
    {
        QTest::addColumn<bool>("hostAnswers");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<EncodableValue>("details");
        for (const bool hostAnswers : {true, false}) {
            const char *side = hostAnswers ? "host" : "module";
            QTest::addRow("%s: platform error keeps its fields", side)
                << hostAnswers << int(Failure::Platform) << "E42" << "bad config"
                << EncodableValue(EncodableMap{{"key", "logo"}});
            // Any other exception becomes code "error", with its what() text as the message and no
            // details.
            QTest::addRow("%s: other exception", side)
                << hostAnswers << int(Failure::Runtime) << "error" << "disk full" << EncodableValue();
        }
    }

    void handlerFailuresBecomeErrorReplies()
    {
        QFETCH(bool, hostAnswers);
        QFETCH(int, failure);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(EncodableValue, details);
        Sides sides;
        // The int from the table is cast back to Failure, and each call builds a new failing task.
        sides.answer(hostAnswers, [failure](const MethodCall &call) { return failWith(Failure(failure), call); });
        try {
            waitForTask(sides.call(hostAnswers, QStringLiteral("set_config")));
            QFAIL("no PlatformException");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code, code);
            QCOMPARE(e.message, std::optional<QString>(message));
            QCOMPARE(e.details, details);
        }
    }

    void noHandlerIsItsOwnError_data()
    {
        QTest::addColumn<bool>("hostAnswers");
        QTest::addColumn<int>("handler"); // 0 none, 1 removed, 2 declines the method
        for (const bool hostAnswers : {true, false}) {
            const char *side = hostAnswers ? "host" : "module";
            QTest::addRow("%s: never set", side) << hostAnswers << 0;
            QTest::addRow("%s: removed", side) << hostAnswers << 1;
            QTest::addRow("%s: declines", side) << hostAnswers << 2;
        }
    }

    void noHandlerIsItsOwnError()
    {
        QFETCH(bool, hostAnswers);
        QFETCH(int, handler);
        Sides sides;
        if (handler == 1) {
            sides.answer(hostAnswers, [](const MethodCall &) -> QCoro::Task<EncodableValue> { co_return true; });
            // An empty handler removes the one just set.
            sides.answer(hostAnswers, {});
        } else if (handler == 2) {
            sides.answer(hostAnswers, [](const MethodCall &call) { return failWith(Failure::NotImplemented, call); });
        }
        try {
            waitForTask(sides.call(hostAnswers, QStringLiteral("close")));
            QFAIL("no MissingPluginException");
        } catch (const MissingPluginException &e) {
            // The text names both the method and the channel, and it is the same for all three
            // ways of having no answer.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("MissingPluginException(No implementation found for method close on channel config)"));
        }
    }

    void withoutAHostNobodyAnswers()
    {
        BinaryMessenger module;
        // With no HostBridge on the messenger, nobody answers and the call fails as
        // MissingPluginException.
        QVERIFY_THROWS_EXCEPTION(MissingPluginException,
                                 waitForTask(MethodChannel(QStringLiteral("event"), module).invokeMethod("x")));

        auto host = std::make_unique<HostBridge>(module);
        host->setMethodCallHandler(QStringLiteral("event"),
                                   [](const MethodCall &) -> QCoro::Task<EncodableValue> { co_return true; });
        auto pending = MethodChannel(QStringLiteral("event"), module).invokeMethod("x");
        host.reset(); // the host goes away while the call is queued
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, waitForTask(std::move(pending)));
    }

    void malformedCallGetsAnErrorReply()
    {
        Sides sides;
        bool called = false;
        sides.host.setMethodCallHandler(QStringLiteral("config"),
                                        [&called](const MethodCall &) -> QCoro::Task<EncodableValue> {
                                            called = true;
                                            co_return EncodableValue();
                                        });
        // Sends raw bytes straight through the messenger, so the host fails to decode the call;
        // the reply is still an encoded envelope.
        const QByteArray reply = waitForTask(sides.module.send(QStringLiteral("config"), QByteArray("\x07\x05", 2)));
        try {
            // Decoding the envelope turns the error reply into a PlatformException.
            StandardMethodCodec::decodeEnvelope(reply);
            QFAIL("no error reply");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code, QStringLiteral("error"));
            QVERIFY(e.message->startsWith(u"Malformed message"));
        }
        // The handler is never reached when the call cannot be decoded.
        QVERIFY(!called);
    }

    void dismissRequestReachesTheHostLater()
    {
        Sides sides;
        QSignalSpy dismissed(&sides.host, &HostBridge::dismissRequested);
        HostBridge::requestDismiss(sides.module);
        // Nothing has arrived yet because the request is delivered on a later event-loop turn,
        // which wait lets happen.
        QCOMPARE(dismissed.size(), 0);
        QVERIFY(dismissed.wait(1000));
        QCOMPARE(dismissed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMethodChannel)
#include "tst_methodchannel.moc"
