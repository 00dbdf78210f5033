#include "LivenessBench.h"
#include "SilentServer.h"
#include "UiActions.h"

#include "capture/capture_only/CaptureLiveness.h"
#include "capture/capture_only/CaptureLivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "platform/Platform.h"
#include "platform/TemporaryDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

// The capture-only recording page: the face kept while recording, the result the host receives, the
// recovery from a failed upload, and the close per platform.
class TestCaptureLiveness final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LivenessBench> bench;

    CaptureLivenessNotifier &holder() { return bench->context().read<CaptureLivenessNotifier>(); }
    CaptureLiveness *page() { return qobject_cast<CaptureLiveness *>(bench->topPage()); }
    static QImage face(QColor colour)
    {
        QImage image(120, 160, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Records with the given detections, one second apart, and waits until the count-down's end
    // has been handled (a result, or a new attempt).
    void record(const QList<std::tuple<bool, double, QImage>> &frames)
    {
        QVERIFY(bench->startRecording());
        for (const auto &[valid, percent, crop] : frames) {
            bench->clock().advance(1000);
            ScriptedFaceAnalysis::current()->detect(valid, percent, crop);
        }
        for (qsizetype tick = frames.size(); tick < 8; ++tick)
            bench->clock().advance(1000);
    }

    static QString livenessPicture() { return TemporaryDirectory::path() + QStringLiteral("/liveness.jpg"); }

private slots:
    void init()
    {
        bench = std::make_unique<LivenessBench>();
        bench->host().answer(QStringLiteral("close"), QStringLiteral("close_capture"), QStringLiteral("true"));
    }
    void cleanup()
    {
        bench.reset();
        Platform::set(Platform::Android);
    }

    void theLastCentredFaceGoesWithTheVideo()
    {
        holder().setCaptureLivenessImage(face(Qt::gray)); // an earlier visit's
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(holder().captureLivenessImage().isNull());
        QVERIFY(bench->waitForCamera());

        // The service fails with a page that is no JSON: nothing goes to the host, and neither the
        // video nor the face stays; the customer is told and records again.
        QFile::remove(livenessPicture());
        record({{true, 0, face(Qt::red)}});
        QVERIFY(bench->waitFor([&] { return !bench->toasts().isEmpty(); }));
        QCOMPARE(bench->toasts(), QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"});
        QVERIFY(bench->captureResults().isEmpty());
        QCOMPARE(bench->videosOnDisk(), QStringList());
        QVERIFY(!QFileInfo::exists(livenessPicture()));
        QVERIFY(bench->waitForCamera());
        QCOMPARE(holder().captureButtonState(), 0);
        QCOMPARE(page()->session()->countdown(), 7);

        // Centred faces are kept until the hints end; a turned or invalid one never.
        bench->host().clearCalls();
        record({{true, 10, face(Qt::green)}, {false, 0, face(Qt::white)}, {true, -70, face(Qt::white)},
                {true, 40, face(Qt::blue)}, {true, 80, face(Qt::white)}, {true, 0, face(Qt::white)}});
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 1; }));
        QVERIFY(bench->waitFor([&] { return bench->host().dismissRequests() == 1; }));
        QCOMPARE(bench->events(), (QStringList{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start"}));
        QCOMPARE(bench->routeNames(), (QStringList{"/", "/"}));

        const QString sent = bench->captureResults()[0].arguments.toString();
        const QString prefix = QStringLiteral("{\"capture\":{\"front\":\"\",\"back\":\"\"},\"screen_id\":\"/capture_liveness\","
                                              "\"liveness\":{\"video\":\"");
        QVERIFY2(sent.startsWith(prefix), qPrintable(sent));
        const QString video = sent.mid(prefix.size()).section(QLatin1Char('"'), 0, 0);
        // The host may read the video after the page is gone.
        QVERIFY(QFileInfo(video).size() > 0);
        const QString image = livenessPicture();
        QCOMPARE(sent.mid(prefix.size() + video.size()),
                 QStringLiteral("\",\"image\":\"%1\"},\"data\":{\"front\":null,\"back\":null,\"liveness\":{\"object\":{\"liveness\":\"REAL\","
                                "\"score\":0.97},\"statusCode\":0,\"statusMessage\":\"OK\"}}}")
                     .arg(image));
        const QColor kept = QImage(image).pixelColor(60, 80);
        QVERIFY2(kept.blue() > 200 && kept.red() < 60 && kept.green() < 60, qPrintable(kept.name()));
        const QJsonArray uploads = bench->received(QStringLiteral("POST kro/rest/v1/services/parse"));
        QCOMPARE(uploads.last().toObject().value(u"parts").toArray()[0].toObject().value(u"filename").toString(),
                 QStringLiteral("liveness.mp4"));
    }

    void withoutACentredFaceTheImageIsEmpty()
    {
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(bench->waitForCamera());
        record({});
        QVERIFY(bench->waitFor([&] { return !bench->toasts().isEmpty(); })); // the service's first answer fails
        QVERIFY(bench->waitForCamera());
        record({{true, 80, face(Qt::white)}});
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 1; }));
        QVERIFY(bench->captureResults()[0].arguments.toString().contains(QStringLiteral("\"image\":\"\"}")));
    }

    // The page judges no answer: every one that is JSON text reaches the host as the service sent it.
    void everyJsonAnswerIsHandedOn_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("handedOn");
        QTest::newRow("a status code of 0.5") << "status-half" << R"({"statusCode":0.5})";
        QTest::newRow("a status code of 0.0") << "status-fraction-zero" << R"({"statusCode":0.0})";
        QTest::newRow("a status code of true") << "status-true" << R"({"statusCode":true})";
        QTest::newRow("a status message that is a number") << "message-number" << R"({"statusCode":0,"statusMessage":5})";
        QTest::newRow("[]") << "list" << "[]";
        QTest::newRow("null") << "null" << "null";
        QTest::newRow("a text") << "text" << R"("OK")";
        QTest::newRow("0") << "zero" << "0";
        QTest::newRow("0.0") << "fraction-zero" << "0.0";
    }
    void everyJsonAnswerIsHandedOn()
    {
        QFETCH(QString, answer);
        QFETCH(QString, handedOn);
        AppConfig::instance().setConfigKro(bench->sandbox().baseUrl() + QStringLiteral("kro-odd/%1/").arg(answer),
                                           QStringLiteral("sandbox-kro-key"), QStringLiteral("sandbox-kro-csrf"));
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(bench->waitForCamera());
        record({{true, 0, face(Qt::blue)}});
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 1; }));
        const QString sent = bench->captureResults()[0].arguments.toString();
        QVERIFY2(sent.endsWith(QStringLiteral("\"liveness\":%1}}").arg(handedOn)), qPrintable(sent));
        QVERIFY(bench->toasts().isEmpty());
    }

    // The video is on its way and the service never answers when the page goes (the module closes,
    // the system back key): the request is aborted, the face video deleted at once, and the host
    // hears nothing.
    void anAbandonedUploadEndsAtOnce_data()
    {
        QTest::addColumn<bool>("moduleClosed");
        QTest::newRow("module closed") << true;
        QTest::newRow("system back key") << false;
    }
    void anAbandonedUploadEndsAtOnce()
    {
        QFETCH(bool, moduleClosed);
        SilentServer silent;
        AppConfig::instance().setConfigKro(silent.baseUrl(), QStringLiteral("sandbox-kro-key"),
                                           QStringLiteral("sandbox-kro-csrf"));
        QFile::remove(livenessPicture());
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(bench->waitForCamera());
        record({{true, 0, face(Qt::red)}});
        QVERIFY(bench->waitFor([&] { return silent.requests() == 1; }));
        QCOMPARE(bench->videosOnDisk().size(), 1);
        if (moduleClosed)
            bench->stop();
        else
            pressBack(&bench->shell());

        QVERIFY(bench->waitFor([&] { return bench->videosOnDisk().isEmpty(); }));
        QVERIFY(bench->waitFor([&] { return silent.closedByClient() == 1; }));
        QTest::qWait(50);
        QVERIFY(bench->console().filter(QStringLiteral("===> Response JSON String")).isEmpty());
        QVERIFY(bench->captureResults().isEmpty());
        QVERIFY(!QFileInfo::exists(livenessPicture()));
    }

    void closedDuringTheUpload_data()
    {
        QTest::addColumn<int>("os");
        QTest::addColumn<int>("dismissals");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("Android: dismissed") << int(Platform::Android) << 1 << QStringList{"/", "/"};
        QTest::newRow("iOS, host without handler: the page stays")
            << int(Platform::IOS) << 0 << QStringList{"/", "/capture_liveness"};
    }
    // The customer closes the page while its video is sent to a service that never answers: the
    // request is aborted, the host is handed nothing, asked for no second dismissal, and the page
    // stays where the close left it; the video goes at once.
    void closedDuringTheUpload()
    {
        QFETCH(int, os);
        QFETCH(int, dismissals);
        QFETCH(QStringList, routes);
        Platform::set(Platform::Os(os));
        bench->host().answerNoHandler(QStringLiteral("close"), QStringLiteral("close_liveness"));
        SilentServer silent;
        AppConfig::instance().setConfigKro(silent.baseUrl(), QStringLiteral("sandbox-kro-key"),
                                           QStringLiteral("sandbox-kro-csrf"));
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(bench->waitForCamera());
        record({{true, 0, face(Qt::red)}});
        QVERIFY(bench->waitFor([&] { return silent.requests() == 1; }));
        InkWell *close = page()->view()->closeButton();
        tapAt(&bench->shell(), close->mapTo(&bench->shell(), close->rect().center()));
        // Android leaves at once; on iOS the host is asked and cannot answer.
        QVERIFY(bench->waitFor([&] {
            return os == Platform::IOS ? !bench->host().calls(QStringLiteral("close")).isEmpty()
                                       : bench->routeNames() == routes;
        }));

        QVERIFY(bench->waitFor([&] { return bench->videosOnDisk().isEmpty(); }));
        QVERIFY(bench->waitFor([&] { return silent.closedByClient() == 1; }));
        // Room for a wrong result, dismissal or toast to come; due ones are waited for.
        QTest::qWait(100);
        QVERIFY(bench->captureResults().isEmpty());
        QTRY_COMPARE(bench->host().dismissRequests(), dismissals);
        QTRY_COMPARE(bench->routeNames(), routes);
        QVERIFY(bench->toasts().isEmpty());
    }

    void close_data()
    {
        QTest::addColumn<int>("os");
        QTest::addColumn<QString>("hostAnswer");
        QTest::addColumn<int>("dismissals");
        QTest::addColumn<QStringList>("routes");
        const QStringList left{"/", "/"};
        QTest::newRow("Android: dismissed at once") << int(Platform::Android) << "" << 1 << left;
        QTest::newRow("iOS, host agrees") << int(Platform::IOS) << "true" << 1 << left;
        QTest::newRow("iOS, host declines") << int(Platform::IOS) << "false" << 0 << left;
        QTest::newRow("iOS, host without handler: the page stays")
            << int(Platform::IOS) << "<none>" << 0 << QStringList{"/", "/capture_liveness"};
    }
    void close()
    {
        QFETCH(int, os);
        QFETCH(QString, hostAnswer);
        QFETCH(int, dismissals);
        QFETCH(QStringList, routes);
        Platform::set(Platform::Os(os));
        if (hostAnswer == QLatin1String("<none>"))
            bench->host().answerNoHandler(QStringLiteral("close"), QStringLiteral("close_liveness"));
        else
            bench->host().answer(QStringLiteral("close"), QStringLiteral("close_liveness"), hostAnswer);
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(bench->waitForCamera());
        QVERIFY(bench->startRecording());
        InkWell *close = page()->view()->closeButton();
        const QPoint at = close->mapTo(&bench->shell(), close->rect().center());
        tapAt(&bench->shell(), at);
        // A second tap while leaving does nothing more. A page that stays (the host's answer comes
        // before a finger can tap again) takes a second tap as a new try, further below.
        if (hostAnswer != QLatin1String("<none>"))
            tapAt(&bench->shell(), at);
        QVERIFY(bench->waitFor([&] { return !page() || !page()->session()->controller(); }));
        // Room for a wrong page change, dismissal or call to come; due ones are waited for.
        QTest::qWait(100);
        QTRY_COMPARE(bench->routeNames(), routes);
        QTRY_COMPARE(bench->host().dismissRequests(), dismissals);
        QTRY_COMPARE(bench->host().calls(QStringLiteral("close")).size(), os == Platform::IOS ? 1 : 0);
        const QList<MethodCall> calls = bench->host().calls(QStringLiteral("close"));
        if (os == Platform::IOS) {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].method, QStringLiteral("close_liveness"));
            QCOMPARE(calls[0].arguments, EncodableValue(EncodableMap{{"data", "EKyc Closing"}}));
        } else {
            QVERIFY(calls.isEmpty());
        }
        // Nothing was recorded for the host, and nothing runs on.
        bench->clock().advance(10000);
        QTest::qWait(50);
        QVERIFY(bench->captureResults().isEmpty());
        if (hostAnswer == QLatin1String("<none>")) {
            // The customer can ask again.
            bench->host().answer(QStringLiteral("close"), QStringLiteral("close_liveness"), QStringLiteral("true"));
            tapAt(&bench->shell(), at);
            QVERIFY(bench->waitFor([&] { return bench->host().dismissRequests() == 1; }));
        }
    }
};

QTEST_MAIN(TestCaptureLiveness)
#include "tst_captureliveness.moc"
