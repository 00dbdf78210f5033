/*
 * Streams pictures from the build's demo camera directory and judges the frames with the real card
 * and face analysis, once per screen size given by addScreens. Helpers pick a camera by lens
 * direction and take the first frame a controller streams, with the fake clock driving delivery.
 * Card frames go through CardValidation, with a callback that keeps only the latest verdict. Face
 * frames go through DetectRequestHandler, FaceValidation and FaceLiveness one by one.
 */
#include "AnalysisFixtures.h"
#include "analysis/CardValidation.h"
#include "analysis/DetectRequestHandler.h"
#include "analysis/FaceLiveness.h"
#include "analysis/FaceValidation.h"
#include "platform/camera/FileCameraService.h"

#include "FakeClock.h"
#include "WaitForTask.h"

#include <QtTest>

using namespace ekyc;
using namespace AnalysisFixtures;

namespace {

struct Verdict
{
    CardValidationClass validationClass;
    bool isValid;
};

class LastVerdict final : public CardValidationCallBack
{
public:
    std::optional<Verdict> verdict;
    void takePicture(const QImage &, std::optional<CardValidationClass> validationClass, bool isValid) override
    {
        // Keeps only the latest verdict. A missing class is recorded as invalid_background, so
        // Verdict needs no optional.
        verdict = Verdict{validationClass.value_or(CardValidationClass::invalid_background), isValid};
    }
};

// The demo camera, as the demo host opens it.
FileCameraService demoCamera()
{
    // Pictures kind, reading from the assets/camera directory of the build tree.
    return FileCameraService({FileCameraService::Kind::Pictures, buildDir() + QStringLiteral("/assets/camera")});
}

CameraDescription cameraFacing(FileCameraService &service, CameraLensDirection lens)
{
    // waitForTask blocks until the camera list is ready; the first camera with the wanted lens is
    // returned.
    for (const CameraDescription &camera : waitForTask(service.availableCameras())) {
        if (camera.lensDirection == lens)
            return camera;
    }
    // Throwing makes a test fail with this message when the lens is absent.
    throw std::runtime_error("the demo camera has no such lens");
}

// The first frame the camera streams after opening.
CameraImage firstFrame(CameraController &controller, FakeClock &clock)
{
    std::optional<CameraImage> frame;
    waitForTask(controller.initialize());
    waitForTask(controller.startImageStream([&](const CameraImage &image) {
        // Only the first frame is kept; later ones are ignored.
        if (!frame)
            frame = image;
    }));
    // Frames arrive only as the fake clock moves. 40 ms covers the 33 ms frame spacing that
    // faceLoopDrivesTheHeadTurn relies on.
    clock.advance(40);
    if (!frame)
        throw std::runtime_error("no frame streamed");
    return *frame;
}

void addScreens()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::newRow("demo host 390 x 844") << QSizeF(390, 844);
    QTest::newRow("400 x 800") << QSizeF(400, 800);
    QTest::newRow("360 x 780") << QSizeF(360, 780);
}

} // namespace

// The frames the model tools make for the demo's camera, judged by the real analysis as the capture
// screens judge them.
class TestCameraSamples final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useBuildAssets(); }

    void cardScenesReadAsTheirSide_data() { addScreens(); }
    // The back camera shows the front card at its first opening and the back card at the next.
    void cardScenesReadAsTheirSide()
    {
        QFETCH(QSizeF, screen);
        FakeClock clock;
        FileCameraService service = demoCamera();
        const CameraDescription back = cameraFacing(service, CameraLensDirection::back);
        // A 16-point margin on each side, 228 high and 210 down: cardScreen's window, with its
        // width following the screen.
        const MaskView window{16, 210, screen.width() - 32, 228};
        LastVerdict callback;
        auto check = [&](const CameraImage &frame, ValidationStep step) {
            // Clearing first makes value() throw if detect did not call back, instead of returning
            // an earlier verdict.
            callback.verdict.reset();
            CardValidation(SdkConfig{screen, window, step, back}, callback).detect(frame);
            return callback.verdict.value();
        };

        auto first = service.createController(CameraControllerSettings{back, ResolutionPreset::High, false});
        const CameraImage front = firstFrame(*first, clock);
        // The first controller is disposed before the second one opens; that second opening is the
        // one that shows the back card.
        waitForTask(first->dispose());
        auto second = service.createController(CameraControllerSettings{back, ResolutionPreset::High, false});
        const CameraImage backSide = firstFrame(*second, clock);

        const Verdict frontAtFront = check(front, ValidationStep::CARDFRONT);
        QCOMPARE(frontAtFront.validationClass, CardValidationClass::valid_front_chip);
        QVERIFY(frontAtFront.isValid);
        // The front card shown at the back step is reported as the wrong side.
        QCOMPARE(check(front, ValidationStep::CARDBACK).validationClass, CardValidationClass::invalid_SIDE);
        const Verdict backAtBack = check(backSide, ValidationStep::CARDBACK);
        QCOMPARE(backAtBack.validationClass, CardValidationClass::valid_back_chip);
        QVERIFY(backAtBack.isValid);
    }

    void faceLoopDrivesTheHeadTurn_data() { addScreens(); }
    // Straight ahead the liveness check accepts the face; then the real detector's head-turn measure
    // passes -50 (turn left) before it passes 50 (turn right), each for long enough that the face
    // check, which takes one frame in 300 ms, sees it.
    void faceLoopDrivesTheHeadTurn()
    {
        QFETCH(QSizeF, screen);
        FakeClock clock;
        FileCameraService service = demoCamera();
        const CameraDescription front = cameraFacing(service, CameraLensDirection::front);
        // The mask starts 173 down and leaves 173 below it. On 400 x 800 this is livenessScreen's
        // {0, 173, 400, 454}.
        const SdkConfig config{screen, {0, 173, screen.width(), screen.height() - 346}, ValidationStep::CARDBACK, front};
        auto controller = service.createController(CameraControllerSettings{front, ResolutionPreset::High, false});
        waitForTask(controller->initialize());
        std::vector<CameraImage> frames;
        waitForTask(controller->startImageStream([&](const CameraImage &frame) { frames.push_back(frame); }));
        // 170 frames at 33 ms each span 5610 ms, and exactly 170 frames must arrive in that time.
        clock.advance(33 * 170); // one loop
        QCOMPARE(frames.size(), std::size_t(170));

        const auto detector = ModelAssets::load(ModelAssets::faceDetector);
        const FaceLiveness liveness(ModelAssets::load(ModelAssets::faceLiveness));
        DetectRequestHandler handler;
        QList<double> percents;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const DetectionReply reply = handler.handle({frames[i], detector, config, Platform::Android});
            QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
            const auto verdict =
                FaceValidation::faceDetectVerdict(reply.allFaces, reply.facesInMask, front.lensDirection, Platform::Android);
            QVERIFY2(verdict.valid, qPrintable(QStringLiteral("no single face in frame %1").arg(i)));
            percents << verdict.percent;
            // Liveness is checked only on the first, straight-ahead frame.
            if (i == 0) {
                const auto scores = liveness.predict(reply.crop);
                QCOMPARE(FaceValidation::livenessVerdict(reply.allFaces, reply.facesInMask, scores),
                         FaceValidationClass::VALID);
            }
        }
        QVERIFY2(std::abs(percents.first()) < 50, qPrintable(QString::number(percents.first())));

        // Longest run of frames beyond the threshold, and where the first such frame is.
        auto beyond = [&](auto past) {
            int longest = 0, run = 0;
            qsizetype first = -1;
            for (qsizetype i = 0; i < percents.size(); ++i) {
                // Any frame not past the threshold resets the run. For p < -50, the values [-10,
                // -60, -70, 5] give first 1 and longest 2.
                run = past(percents[i]) ? run + 1 : 0;
                longest = std::max(longest, run);
                // A run of 1 marks the start of a run, and first keeps only the earliest one.
                if (run == 1 && first < 0)
                    first = i;
            }
            return std::pair{first, longest};
        };
        const auto [left, leftRun] = beyond([](double p) { return p < -50; });
        const auto [right, rightRun] = beyond([](double p) { return p > 50; });
        // The turn past -50 must start before the turn past 50.
        QVERIFY(left >= 0 && right > left);
        // Ten frames at 33 ms span 330 ms, which is longer than the 300 ms between face checks.
        QVERIFY2(leftRun >= 10 && rightRun >= 10, qPrintable(QStringLiteral("%1 %2").arg(leftRun).arg(rightRun)));
    }
};

QTEST_MAIN(TestCameraSamples)
#include "tst_camerasamples.moc"
