/*
 * Tests FakeHost, which attaches to a module-side BinaryMessenger, answers method calls per
 * channel and method as scripted beforehand, and records every call it receives on each channel.
 * Scripts are set first; calls then go through ordinary MethodChannels and are read back with
 * calls().
 */
#include "FakeHost.h"
#include "QTestPrinters.h"
#include "WaitForTask.h"

#include "platform/MissingPluginException.h"

#include <QtTest>

using namespace ekyc;

class TestFakeHost final : public QObject
{
    Q_OBJECT
private slots:
    void recordsCallsPerChannelAndAnswersAsScripted()
    {
        BinaryMessenger module;
        FakeHost host(module);
        // Scripts are keyed by channel and method; "other" on the same channel has no script and
        // comes back as an empty value.
        host.answer(QStringLiteral("config"), QStringLiteral("set_config"), "{\"env\": \"dev\"}");
        // Scripted with an empty method name, and the close_liveness call on this channel gets the
        // error.
        host.answerError(QStringLiteral("close"), QString(), PlatformException(QStringLiteral("E"), QStringLiteral("no")));
        // The call fails as MissingPluginException, yet it is still recorded, as the size check
        // below shows.
        host.answerNoHandler(QStringLiteral("success"), QStringLiteral("success"));

        const MethodChannel config(QStringLiteral("config"), module);
        QCOMPARE(waitForTask(config.invokeMethod(QStringLiteral("set_config"))), EncodableValue("{\"env\": \"dev\"}"));
        QCOMPARE(waitForTask(config.invokeMethod(QStringLiteral("other"))), EncodableValue());
        QVERIFY_THROWS_EXCEPTION(PlatformException,
                                 waitForTask(MethodChannel(QStringLiteral("close"), module)
                                                    .invokeMethod(QStringLiteral("close_liveness"), EncodableMap{{"data", "EKyc Closing"}})));
        QVERIFY_THROWS_EXCEPTION(MissingPluginException,
                                 waitForTask(MethodChannel(QStringLiteral("success"), module)
                                                    .invokeMethod(QStringLiteral("success"), EncodableMap{{"data", "{}"}})));

        QCOMPARE(host.calls(QStringLiteral("config")),
                 (QList<MethodCall>{{QStringLiteral("set_config"), {}}, {QStringLiteral("other"), {}}}));
        QCOMPARE(host.calls(QStringLiteral("close")),
                 (QList<MethodCall>{{QStringLiteral("close_liveness"), EncodableMap{{"data", "EKyc Closing"}}}}));
        QCOMPARE(host.calls(QStringLiteral("success")).size(), 1);
        // A channel that was never called gives an empty list, not an error.
        QVERIFY(host.calls(QStringLiteral("event")).isEmpty());
    }

    void countsDismissRequests()
    {
        BinaryMessenger module;
        FakeHost host(module);
        HostBridge::requestDismiss(module);
        // QTRY_COMPARE is used because the request reaches the host on a later event-loop turn,
        // not inside requestDismiss.
        QTRY_COMPARE(host.dismissRequests(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFakeHost)
#include "tst_fakehost.moc"
