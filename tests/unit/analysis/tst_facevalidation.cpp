/*
 * Tests FaceValidation first through its static rules and then through the whole pipeline. The
 * rules are triangle area, the head-turn percent with its platform and lens sign, and the
 * detection and liveness verdicts. In the pipeline, runDetect hands a camera frame to worker
 * threads. The detector's answer comes back through the detection callback, and a liveness check
 * then reports through the liveness callback, both on the UI thread. Recorder stores each
 * callback's arguments and thread, and FakeClock drives the throttle. cleanup resets the platform
 * after each test.
 */
#include "AnalysisFixtures.h"
#include "FakeClock.h"
#include "analysis/FaceValidation.h"
#include "platform/Console.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ekyc;
using namespace AnalysisFixtures;

namespace {

struct DetectionCall
{
    std::size_t facesInMask;
    QSize crop;
    bool valid;
    QString name;
    QString enMessage;
    double percent;
    // This records whether the callback ran on the application's main thread.
    bool onUiThread;
};

struct LivenessCall
{
    bool valid;
    QString name;
    QString vnMessage;
    bool onUiThread;
};

// Records what the two callbacks receive.
struct Recorder
{
    QList<DetectionCall> detections;
    QList<LivenessCall> liveness;
    // When throwing is set, both callbacks throw after recording, which tests that an exception
    // from the screen does not stop detection.
    bool throwing = false;

    FaceValidation::DetectionCallback detectionCallback()
    {
        return [this](const std::vector<Detection> &faces, const QImage &crop, bool valid, const QString &name,
                      const QString &en, double percent) {
            // The call is recorded before any throw so that tests can still count it.
            detections.append({faces.size(), crop.size(), valid, name, en, percent,
                               QThread::currentThread() == qApp->thread()});
            if (throwing)
                throw std::runtime_error("screen went wrong");
        };
    }

    FaceValidation::LivenessCallback livenessCallback()
    {
        return [this](bool valid, const QString &name, const QString &vn) {
            liveness.append({valid, name, vn, QThread::currentThread() == qApp->thread()});
            if (throwing)
                throw std::runtime_error("screen went wrong");
        };
    }
};

Detection faceWith(double width, double height, std::array<Landmark, 6> landmarks = {})
{
    Detection d;
    d.score = 0.9;
    d.xMin = 0.2;
    d.yMin = 0.2;
    d.width = width;
    d.height = height;
    d.landmarks = landmarks;
    return d;
}

QImage tinted(const QImage &picture, QColor colour)
{
    QImage image = picture;
    QPainter painter(&image);
    painter.setOpacity(0.6);
    // A 60% opaque colour over the liveness crop changes what the liveness model sees while the
    // face stays detectable.
    painter.fillRect(livenessCrop, colour);
    return image;
}

CameraImage frameFor(const QImage &upright, Platform::Os platform)
{
    // iOS frames are built as BGRA; Android frames as sensor frames rotated by 270.
    return platform == Platform::IOS ? CameraFrames::bgra8888(upright) : sensorFrame(upright, 270);
}

// Worker results arrive asynchronously, so each QTRY wait allows up to 10 s.
constexpr int pipelineTimeout = 10000;

} // namespace

class TestFaceValidation final : public QObject
{
    Q_OBJECT

    std::shared_ptr<tflite::Interpreter> m_detector;
    std::shared_ptr<tflite::Interpreter> m_liveness;
    QImage m_face;
    QImage m_faceInMask;

    std::unique_ptr<FaceValidation> validation(Recorder &recorder, SdkConfig config = livenessScreen())
    {
        return std::make_unique<FaceValidation>(config, recorder.detectionCallback(), recorder.livenessCallback(),
                                                m_detector, m_liveness);
    }

private slots:
    void initTestCase()
    {
        useBuildAssets();
        m_detector = ModelAssets::load(ModelAssets::faceDetector);
        m_liveness = ModelAssets::load(ModelAssets::faceLiveness);
        m_face = sample(QStringLiteral("face_valid.png"));
        QVERIFY(!m_face.isNull());
        // The face sample is placed exactly in the liveness crop on a gray background.
        m_faceInMask = upright(Qt::gray, {{m_face, livenessCrop}});
        Console::setSink([](const QString &) {});
    }

    void cleanupTestCase() { Console::setSink({}); }
    // Some tests switch to iOS, and the platform setting would otherwise leak into the next test.
    void cleanup() { Platform::set(Platform::Android); }

    // Pure rules.

    void triangleArea()
    {
        QCOMPARE(FaceValidation::triangleArea(0, 0, 1, 0, 0, 1), 0.5);
        // Half the absolute cross product: (2 * 2 - 1 * 1) / 2 = 1.5.
        QCOMPARE(FaceValidation::triangleArea(0, 0, 2, 1, 1, 2), 1.5);
    }

    void headTurnPercent_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("lens");
        QTest::addColumn<double>("percent");
        const int ios = Platform::IOS, android = Platform::Android;
        const int front = int(CameraLensDirection::front), back = int(CameraLensDirection::back),
                  external = int(CameraLensDirection::external);
        // The percent is (a / (a + b) - 0.5) / 0.3 * 100, so 0.65 / 1 gives 50 and 0.8 gives 100.
        // For 0 / 1 it is about -166.7, which is clamped to -100 before any flip.
        QTest::newRow("straight") << 0.5 << 0.5 << ios << front << 0.0;
        QTest::newRow("iOS front keeps the sign") << 0.65 << 0.35 << ios << front << 50.0;
        QTest::newRow("iOS external keeps the sign") << 0.65 << 0.35 << ios << external << 50.0;
        QTest::newRow("iOS back flips") << 0.65 << 0.35 << ios << back << -50.0;
        QTest::newRow("Android front flips") << 0.65 << 0.35 << android << front << -50.0;
        QTest::newRow("Android back flips once") << 0.65 << 0.35 << android << back << -50.0;
        QTest::newRow("four times: exactly 100") << 0.8 << 0.2 << ios << front << 100.0;
        QTest::newRow("clamped at -100") << 0.0 << 1.0 << ios << front << -100.0;
        QTest::newRow("clamped, then flipped") << 0.0 << 1.0 << android << front << 100.0;
    }

    void headTurnPercent()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, platform);
        QFETCH(int, lens);
        QFETCH(double, percent);
        const double result =
            FaceValidation::computePercent(a, b, CameraLensDirection(lens), Platform::Os(platform));
        QVERIFY2(std::abs(result - percent) < 1e-9, qPrintable(QString::number(result)));
    }

    void noAreasGiveNoPercent()
    {
        // When both areas are zero, a / (a + b) is undefined and the result is NaN rather than a
        // number.
        QVERIFY(std::isnan(FaceValidation::computePercent(0, 0, CameraLensDirection::front, Platform::IOS)));
    }

    void detectVerdict()
    {
        const Detection face = faceWith(0.5, 0.5);
        using V = FaceValidationClass;
        // Two faces in the frame override the single face in the mask, and the percent stays 0.
        const auto twoOverall = FaceValidation::faceDetectVerdict({face, face}, {face}, CameraLensDirection::front,
                                                                  Platform::IOS);
        QCOMPARE(twoOverall.validationClass, V::TWO_FACE);
        QCOMPARE(twoOverall.valid, false);
        QCOMPARE(twoOverall.percent, 0.0);
        const auto noneInMask = FaceValidation::faceDetectVerdict({face}, {}, CameraLensDirection::front, Platform::IOS);
        QCOMPARE(noneInMask.validationClass, V::NO_FACE);
        QCOMPARE(noneInMask.valid, false);
        // No face in the whole frame but one in the mask still counts.
        const auto onlyInMask = FaceValidation::faceDetectVerdict({}, {face}, CameraLensDirection::front, Platform::IOS);
        QCOMPARE(onlyInMask.validationClass, V::VALID);
        QCOMPARE(onlyInMask.valid, true);
    }

    void detectVerdictMeasuresTheFirstFaceInTheMask()
    {
        // Keypoints 4, 0, 3 span twice the area of 5, 1, 3: A / (A + B) = 2/3, v = 5/9.
        const std::array<Landmark, 6> turned{{{0.4, 0.4}, {0.6, 0.4}, {0.5, 0.6}, {0.5, 0.5}, {0.1, 0.5}, {0.8, 0.5}}};
        // Only the first in-mask face carries the turned landmarks, so the expected percent shows
        // it alone is measured.
        const auto verdict = FaceValidation::faceDetectVerdict({}, {faceWith(0.5, 0.5, turned), faceWith(0.5, 0.5)},
                                                               CameraLensDirection::front, Platform::IOS);
        const double a = FaceValidation::triangleArea(0.1, 0.5, 0.4, 0.4, 0.5, 0.5);
        const double b = FaceValidation::triangleArea(0.8, 0.5, 0.6, 0.4, 0.5, 0.5);
        QCOMPARE(verdict.percent, (a / (a + b) - 0.5) / 0.3 * 100);
        QVERIFY(verdict.percent > 0);
    }

    void livenessVerdict_data()
    {
        // Scores are in class order: index 0 VALID, 1 HAND, 2 MASK, 4 COVER. On a tie the first
        // maximum wins, and an index past the classes gives NO_FACE.
        QTest::addColumn<QList<float>>("scores"); // empty: none
        QTest::addColumn<double>("faceArea");
        QTest::addColumn<int>("facesInMask");
        QTest::addColumn<int>("allFaces");
        QTest::addColumn<FaceValidationClass>("expected");
        using V = FaceValidationClass;
        QTest::newRow("valid") << QList<float>{0.9f, 0.1f, 0, 0, 0} << 0.36 << 1 << 1 << V::VALID;
        QTest::newRow("first maximum: HAND") << QList<float>{0.2f, 0.5f, 0.5f, 0.1f, 0.1f} << 0.36 << 1 << 1 << V::HAND;
        QTest::newRow("COVER") << QList<float>{0, 0, 0, 0, 1} << 0.36 << 1 << 1 << V::COVER;
        QTest::newRow("index past the classes") << QList<float>{0, 0, 0, 0, 0, 1} << 0.36 << 1 << 1 << V::NO_FACE;
        // Area is width * height. faceWith(faceArea / 0.5, 0.5) makes it equal faceArea, and below
        // 0.25 SMALL_FACE wins over the class scores.
        QTest::newRow("area exactly 0.25 is not small") << QList<float>{1, 0, 0, 0, 0} << 0.25 << 1 << 1 << V::VALID;
        QTest::newRow("area 0.2499 is small") << QList<float>{1, 0, 0, 0, 0} << 0.2499 << 1 << 1 << V::SMALL_FACE;
        QTest::newRow("small beats MASK") << QList<float>{0, 0, 1, 0, 0} << 0.1 << 1 << 1 << V::SMALL_FACE;
        QTest::newRow("no scores") << QList<float>{} << 0.36 << 1 << 1 << V::NO_FACE;
        // Without scores, two faces in the frame still report TWO_FACE instead of NO_FACE.
        QTest::newRow("no scores, two in the frame") << QList<float>{} << 0.36 << 1 << 2 << V::TWO_FACE;
        QTest::newRow("two in the mask") << QList<float>{1, 0, 0, 0, 0} << 0.36 << 2 << 2 << V::TWO_FACE;
        QTest::newRow("none in the mask") << QList<float>{1, 0, 0, 0, 0} << 0.36 << 0 << 0 << V::NO_FACE;
    }

    void livenessVerdict()
    {
        QFETCH(QList<float>, scores);
        QFETCH(double, faceArea);
        QFETCH(int, facesInMask);
        QFETCH(int, allFaces);
        const std::optional<std::vector<float>> given =
            scores.isEmpty() ? std::nullopt : std::optional(std::vector<float>(scores.begin(), scores.end()));
        const std::vector<Detection> inMask(std::size_t(facesInMask), faceWith(faceArea / 0.5, 0.5));
        const std::vector<Detection> all(std::size_t(allFaces), faceWith(0.5, 0.5));
        QTEST(FaceValidation::livenessVerdict(all, inMask, given), "expected");
    }

    void emptyScoresAreNoVerdict()
    {
        // An empty score vector, as opposed to none, also gives NO_FACE.
        QCOMPARE(FaceValidation::livenessVerdict({}, {faceWith(0.6, 0.6)}, std::vector<float>{}),
                 FaceValidationClass::NO_FACE);
    }

    // Through the workers, the runtime and the model assets.

    void verdictsOfCameraFrames_data()
    {
        QTest::addColumn<QImage>("scene");
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("detection");
        QTest::addColumn<QString>("liveness");
        QImage dim = m_face;
        // The second face is dimmed so that the two faces are not identical copies.
        QPainter(&dim).fillRect(dim.rect(), QColor(0, 0, 0, 40));
        const QImage twoFaces = upright(Qt::gray, {{m_face, {50, 300, 300, 604}}, {dim, {370, 300, 300, 604}}});
        // A face of 320 x 363 pixels is still detected but is below the liveness area limit, hence
        // SMALL_FACE.
        const QImage smallFace = upright(QColor(150, 110, 95), {{m_face, {200, 450, 320, 363}}});
        for (int platform : {int(Platform::Android), int(Platform::IOS)}) {
            const char *os = platform == Platform::IOS ? "iOS" : "Android";
            QTest::addRow("%s: face in the mask", os) << m_faceInMask << platform << "VALID" << "VALID";
            QTest::addRow("%s: two faces", os) << twoFaces << platform << "TWO_FACE" << "TWO_FACE";
        }
        const int android = Platform::Android;
        QTest::newRow("small face") << smallFace << android << "VALID" << "SMALL_FACE";
        // Tinting changes only the liveness class, to HAND for green and MASK for blue; detection
        // stays VALID.
        QTest::newRow("green crop") << tinted(m_faceInMask, QColor(0, 255, 0)) << android << "VALID" << "HAND";
        QTest::newRow("blue crop") << tinted(m_faceInMask, QColor(60, 140, 255)) << android << "VALID" << "MASK";
        QTest::newRow("no face") << upright(Qt::gray) << android << "NO_FACE" << "NO_FACE";
    }

    void verdictsOfCameraFrames()
    {
        QFETCH(QImage, scene);
        QFETCH(int, platform);
        QFETCH(QString, detection);
        QFETCH(QString, liveness);
        Platform::set(Platform::Os(platform));
        FakeClock clock;
        Recorder recorder;
        auto faces = validation(recorder);
        QVERIFY(faces->runDetect(frameFor(scene, Platform::Os(platform))));
        // The wait is on liveness because it is reported after detection, so both callbacks have
        // run by then.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.liveness.size(), 1, pipelineTimeout);

        QCOMPARE(recorder.detections.size(), 1);
        const DetectionCall &d = recorder.detections[0];
        QCOMPARE(d.name, detection);
        QCOMPARE(d.valid, detection == QLatin1String("VALID"));
        // The crop passed to the detection callback always has the liveness crop's size, even when
        // there is no face.
        QCOMPARE(d.crop, livenessCrop.size());
        QVERIFY(d.onUiThread);
        const LivenessCall &l = recorder.liveness[0];
        QCOMPARE(l.name, liveness);
        QCOMPARE(l.valid, liveness == QLatin1String("VALID"));
        QVERIFY(l.onUiThread);
        if (liveness == QLatin1String("VALID")) {
            QCOMPARE(d.facesInMask, std::size_t(1));
            QCOMPARE(d.enMessage, QStringLiteral("Valid Face"));
            QCOMPARE(l.vnMessage, QStringLiteral("Khuôn mặt hợp lệ"));
            // A frontal face turns by less than 50 percent either way.
            QVERIFY(std::abs(d.percent) < 50); // a frontal face
        }
    }

    void oneFrameInFlightAndThrottled()
    {
        // Timeline: t = 0 is accepted, t = 100 is throttled, and t = 350 is refused while the
        // first frame is in flight. t = 450 is refused because the refusal at 350 restarted the
        // interval, and t = 750 is accepted.
        FakeClock clock;
        Recorder recorder;
        auto faces = validation(recorder);
        const CameraImage frame = sensorFrame(m_faceInMask, 270);
        QVERIFY(faces->runDetect(frame));
        clock.advance(100);
        QVERIFY(!faces->runDetect(frame)); // throttled
        clock.advance(250);
        QVERIFY(!faces->runDetect(frame)); // a frame is in flight: its answer is not handled yet
        QTRY_COMPARE_WITH_TIMEOUT(recorder.detections.size(), 1, pipelineTimeout);
        clock.advance(100);
        QVERIFY(!faces->runDetect(frame)); // the dropped frame started a new interval
        clock.advance(300);
        QVERIFY(faces->runDetect(frame));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.detections.size(), 2, pipelineTimeout);
    }

    void changeCameraFlipsTheSign()
    {
        FakeClock clock;
        Recorder recorder;
        Platform::set(Platform::IOS);
        auto faces = validation(recorder);
        // The face sample mirrored is turned a little: its percentage is not 0.
        const CameraImage frame = CameraFrames::bgra8888(upright(Qt::gray, {{m_face.mirrored(true, false), livenessCrop}}));
        QVERIFY(faces->runDetect(frame));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.detections.size(), 1, pipelineTimeout);
        faces->changeCamera({QStringLiteral("back"), CameraLensDirection::back, 90});
        QCOMPARE(faces->sdkConfig().camera.lensDirection, CameraLensDirection::back);
        // Advancing 300 clears the throttle so the second frame is accepted.
        clock.advance(300);
        QVERIFY(faces->runDetect(frame));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.detections.size(), 2, pipelineTimeout);
        QVERIFY(recorder.detections[0].percent != 0);
        QCOMPARE(recorder.detections[1].percent, -recorder.detections[0].percent);
    }

    void failedRequestIsAnsweredAndDetectionGoesOn()
    {
        QStringList lines;
        Console::setSink([&](const QString &line) { lines << line; });
        FakeClock clock;
        Recorder recorder;
        auto faces = validation(recorder);
        CameraImage broken = sensorFrame(m_faceInMask, 270);
        // Cutting 1000 bytes from the Y plane makes the worker fail. The failure is only logged,
        // with no detection callback, and the next frame is still accepted.
        broken.planes[0].bytes.chop(1000);
        QVERIFY(faces->runDetect(broken));
        QTRY_VERIFY_WITH_TIMEOUT(lines.contains(QStringLiteral("Face detection failed: camera frame's Y plane is too short")),
                                 pipelineTimeout);
        QVERIFY(recorder.detections.isEmpty());
        clock.advance(300);
        QVERIFY(faces->runDetect(sensorFrame(m_faceInMask, 270)));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.liveness.size(), 1, pipelineTimeout);
        // The sink captures the local lines by reference, so it must be replaced before lines goes
        // out of scope.
        Console::setSink([](const QString &) {});
    }

    void throwingCallbacksDoNotStopDetection()
    {
        FakeClock clock;
        Recorder recorder;
        recorder.throwing = true;
        auto faces = validation(recorder);
        const CameraImage frame = sensorFrame(m_faceInMask, 270);
        QVERIFY(faces->runDetect(frame));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.liveness.size(), 1, pipelineTimeout);
        clock.advance(300);
        QVERIFY(faces->runDetect(frame));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.liveness.size(), 2, pipelineTimeout);
        // Both detection callbacks ran even though each one threw.
        QCOMPARE(recorder.detections.size(), 2);
    }

    void missingModels()
    {
        FakeClock clock;
        Recorder recorder;
        FaceValidation noDetector(livenessScreen(), recorder.detectionCallback(), recorder.livenessCallback(), nullptr,
                                  m_liveness);
        // Without a detector, runDetect refuses the frame outright.
        QVERIFY(!noDetector.runDetect(sensorFrame(m_faceInMask, 270)));

        // Without the liveness model the detection is reported and no check starts.
        FaceValidation noLiveness(livenessScreen(), recorder.detectionCallback(), recorder.livenessCallback(),
                                  m_detector, nullptr);
        QVERIFY(noLiveness.runDetect(sensorFrame(m_faceInMask, 270)));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.detections.size(), 1, pipelineTimeout);
        clock.advance(300);
        QVERIFY(noLiveness.runDetect(sensorFrame(upright(Qt::gray), 270)));
        // A frame without a face reports NO_FACE at once: the check mark was cleared.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.liveness.size(), 1, pipelineTimeout);
        QCOMPARE(recorder.liveness[0].name, QStringLiteral("NO_FACE"));
    }

    void workersStopWithTheirOwner()
    {
        FakeClock clock;
        Recorder recorder;
        auto faces = validation(recorder);
        QVERIFY(faces->runDetect(sensorFrame(m_faceInMask, 270)));
        faces.reset(); // joins the worker with the frame in flight
        QCoreApplication::processEvents();
        // processEvents flushes any queued callback; none arrives, so the answer in flight is not
        // delivered after the owner is gone.
        QVERIFY(recorder.detections.isEmpty());
    }

    void unfitModelsAreRefused()
    {
        Recorder recorder;
        // Passing the liveness model as the detector does not fit the detector contract, so
        // construction throws ModelError.
        QVERIFY_THROWS_EXCEPTION(tflite::ModelError,
                                 FaceValidation(livenessScreen(), {}, {}, m_liveness, m_liveness));
    }
};

QTEST_MAIN(TestFaceValidation)
#include "tst_facevalidation.moc"
