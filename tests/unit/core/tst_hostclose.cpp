/*
 * Checks how the module asks its host to close it. On Android, requestClose dismisses at once
 * without calling the host. On iOS it calls the host's close channel and dismisses only when the
 * host answers the string "true". sendCaptureResult sends the capture result on every platform and
 * dismisses on that same answer, and its failures are only printed. The platform is global state,
 * so cleanup sets it back to Android.
 */
#include "FakeHost.h"
#include "WaitForTask.h"

#include "core/HostClose.h"
#include "platform/Console.h"
#include "platform/MissingPluginException.h"
#include "platform/Platform.h"

#include <QtTest>

using namespace ekyc;

// The close requests to the host: per platform, and the host's answer deciding the dismissal.
class TestHostClose final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeHost> host;

private slots:
    void init() { host = std::make_unique<FakeHost>(); }
    void cleanup()
    {
        host.reset();
        // Several tests switch to iOS, so restoring Android keeps one test's platform from leaking
        // into the next.
        Platform::set(Platform::Android);
    }

    void androidDismissesAtOnce()
    {
        // waitForTask blocks until the returned task finishes and rethrows its failure, as the iOS
        // failure test relies on.
        waitForTask(HostClose::requestClose(QStringLiteral("close")));
        QTRY_COMPARE(host->dismissRequests(), 1);
        // Android never consults the host, so nothing reaches the close channel.
        QVERIFY(host->calls(QStringLiteral("close")).isEmpty());
    }

    void iosAsksTheHost_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<EncodableValue>("answer");
        QTest::addColumn<int>("dismissals");
        QTest::newRow("close, agreed") << "close" << EncodableValue("true") << 1;
        QTest::newRow("close_liveness, agreed") << "close_liveness" << EncodableValue("true") << 1;
        QTest::newRow("declined") << "close" << EncodableValue("false") << 0;
        // Only the string "true" agrees: a boolean true, "false" or no answer at all leaves the
        // module open.
        QTest::newRow("a boolean is not the text") << "close" << EncodableValue(true) << 0;
        QTest::newRow("no answer") << "close" << EncodableValue() << 0;
    }
    void iosAsksTheHost()
    {
        QFETCH(QString, method);
        QFETCH(EncodableValue, answer);
        QFETCH(int, dismissals);
        Platform::set(Platform::IOS);
        // Sets the fake host's reply, on the close channel, for the method this row sends.
        host->answer(QStringLiteral("close"), method, answer);
        waitForTask(HostClose::requestClose(method));
        // Room for a wrong dismissal to land; a due one is waited for.
        QTest::qWait(20);
        QTRY_COMPARE(host->dismissRequests(), dismissals);
        const QList<MethodCall> calls = host->calls(QStringLiteral("close"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0], (MethodCall{method, EncodableMap{{"data", "EKyc Closing"}}}));
    }

    void iosFailureReachesTheCaller()
    {
        Platform::set(Platform::IOS);
        host->answerNoHandler(QStringLiteral("close"), QStringLiteral("close"));
        // On iOS, a host without a handler makes the task fail with MissingPluginException, and
        // nothing is dismissed.
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, waitForTask(HostClose::requestClose(QStringLiteral("close"))));
        QCOMPARE(host->dismissRequests(), 0);
    }

    void captureResultOnEveryPlatform_data()
    {
        QTest::addColumn<int>("os");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("dismissals");
        QTest::newRow("Android, agreed") << int(Platform::Android) << "true" << 1;
        QTest::newRow("iOS, agreed") << int(Platform::IOS) << "true" << 1;
        // "no" is not "true", so even on Android the capture result leaves the module open, unlike
        // requestClose, which never asks the host there.
        QTest::newRow("Android, declined") << int(Platform::Android) << "no" << 0;
    }
    void captureResultOnEveryPlatform()
    {
        QFETCH(int, os);
        QFETCH(QString, answer);
        QFETCH(int, dismissals);
        Platform::set(Platform::Os(os));
        host->answer(QStringLiteral("close"), QStringLiteral("close_capture"), answer);
        const QString result = QStringLiteral("{\"screen_id\":\"/capture_liveness\"}");
        // The call is not awaited; the test polls the host's recorded calls instead.
        HostClose::sendCaptureResult(result);
        QTRY_COMPARE(host->calls(QStringLiteral("close")).size(), 1);
        // The result text reaches the host unchanged, as the argument of close_capture.
        QCOMPARE(host->calls(QStringLiteral("close"))[0], (MethodCall{QStringLiteral("close_capture"), result}));
        QTest::qWait(20);
        QTRY_COMPARE(host->dismissRequests(), dismissals);
    }

    void aFailedCaptureResultIsOnlyPrinted()
    {
        QStringList printed;
        Console::setSink([&](const QString &line) { printed << line; });
        host->answerNoHandler(QStringLiteral("close"), QStringLiteral("close_capture"));
        HostClose::sendCaptureResult(QStringLiteral("{}"));
        // The failure reaches the console asynchronously, so the test polls until a line is
        // printed.
        QTRY_VERIFY(!printed.isEmpty());
        Console::setSink({});
        QCOMPARE(host->dismissRequests(), 0);
    }
};

QTEST_MAIN(TestHostClose)
#include "tst_hostclose.moc"
