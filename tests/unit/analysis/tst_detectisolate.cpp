/*
 * Tests DetectRequestHandler, which turns a camera frame and a face detector into a
 * DetectionReply. It also tests DetectIsolate, which answers every request sent to it through a
 * callback run on a receiver object's thread. request() builds each request with the detector
 * loaded once in initTestCase and the liveness screen set for a back camera at sensor orientation
 * 90.
 */
#include "AnalysisFixtures.h"
#include "analysis/DetectIsolate.h"
#include "analysis/DetectRequestHandler.h"

#include <QtTest>

using namespace ekyc;
using namespace AnalysisFixtures;

class TestDetectIsolate final : public QObject
{
    Q_OBJECT

    std::shared_ptr<tflite::Interpreter> m_detector;

    IsolateData request(CameraImage frame, Platform::Os platform)
    {
        return {std::move(frame), m_detector, livenessScreen({QStringLiteral("back"), CameraLensDirection::back, 90}),
                platform};
    }

private slots:
    void initTestCase()
    {
        useBuildAssets();
        m_detector = ModelAssets::load(ModelAssets::faceDetector);
    }

    void androidFramesAreTurnedBySensorOrientation_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QSize>("image");
        // On Android the 640 x 480 frame is turned by the sensor's 90 degrees into 480 x 640. On
        // iOS the frame keeps its size.
        QTest::newRow("Android, 90") << int(Platform::Android) << QSize(480, 640);
        QTest::newRow("iOS") << int(Platform::IOS) << QSize(640, 480);
    }

    void androidFramesAreTurnedBySensorOrientation()
    {
        QFETCH(int, platform);
        QImage picture(640, 480, QImage::Format_RGBA8888);
        picture.fill(Qt::gray);
        const CameraImage frame = platform == Platform::IOS ? CameraFrames::bgra8888(picture)
                                                            : CameraFrames::yuv420(picture, 0, 2);
        const DetectionReply reply = DetectRequestHandler().handle(request(frame, Platform::Os(platform)));
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QTEST(reply.image.size(), "image");
        QVERIFY(!reply.crop.isNull());
        // The plain gray picture has no faces, but a crop is still produced.
        QVERIFY(reply.allFaces.empty());
    }

    // The handler keeps its whole-frame image for the next request; one still held must not change.
    void aRepliedImageStaysAsItWas()
    {
        QImage picture(64, 48, QImage::Format_RGBA8888);
        picture.fill(Qt::gray);
        DetectRequestHandler handler;
        const DetectionReply first = handler.handle(request(CameraFrames::yuv420(picture, 0, 2), Platform::Android));
        // copy() takes the pixels out of the reply, so the check below compares against the first
        // image as it was received.
        const QImage firstImage = first.image.copy();
        picture.fill(Qt::darkGreen);
        const DetectionReply second = handler.handle(request(CameraFrames::yuv420(picture, 0, 2), Platform::Android));
        QVERIFY2(first.error.isEmpty() && second.error.isEmpty(), qPrintable(first.error + second.error));
        QCOMPARE(first.image, firstImage);
        // The second frame did produce a new image.
        QVERIFY(second.image != firstImage);
    }

    void everyRequestIsAnswered()
    {
        QObject receiver;
        QList<DetectionReply> replies;
        bool onReceiverThread = true;
        DetectIsolate isolate(&receiver, [&](const DetectionReply &reply) {
            replies << reply;
            // This stays true only if every reply ran on the receiver's thread.
            onReceiverThread = onReceiverThread && QThread::currentThread() == receiver.thread();
        });
        QImage picture(64, 48, QImage::Format_RGBA8888);
        picture.fill(Qt::gray);
        isolate.send(request(CameraImage{}, Platform::Android));         // a format not handled
        // No interpreter and a default SdkConfig.
        isolate.send(IsolateData{CameraFrames::yuv420(picture), nullptr, {}, Platform::Android}); // no model
        isolate.send(request(CameraFrames::yuv420(picture, 0, 2), Platform::Android));
        // Polls for up to 10 seconds while the event loop delivers the replies.
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 3, 10000);
        // Replies are checked in the order the requests were sent.
        QCOMPARE(replies[0].error, QStringLiteral("camera frame format is not handled"));
        QVERIFY(!replies[1].error.isEmpty());
        QVERIFY(replies[2].error.isEmpty());
        QVERIFY(onReceiverThread);
    }
};

QTEST_MAIN(TestDetectIsolate)
#include "tst_detectisolate.moc"
