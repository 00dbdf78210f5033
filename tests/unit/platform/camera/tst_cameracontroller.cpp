/*
 * Drives a CameraController through a GatedController whose device steps hang on a Gate until the
 * test answers them. This lets each test inspect the controller's value and refusals while a step
 * is still in flight. The common pattern is: start an operation and keep its task, check
 * gate.waiting() and the value flags, try conflicting operations and compare their error codes,
 * then answer the gate and wait for the first task. errorCode turns a thrown exception into a
 * comparable string. open performs the initialize-then-answer handshake that most tests need
 * first.
 */
#include "platform/camera/CameraController.h"

#include "platform/camera/CameraService.h"

#include "GatedCamera.h"
#include "WaitForTask.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Runs the operation and returns the code of a CameraException, the message of any other
// std::exception, or the literal "no error" when nothing throws. A missing refusal therefore shows
// up as a failed string comparison against the controller's code constants, not as an uncaught
// exception.
QString errorCode(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const CameraException &error) {
        return error.code;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no error");
}

// The device opens as soon as it is asked.
void open(GatedController &controller, Gate &gate)
{
    // initialize is started first so that its device step is already waiting on the gate when the
    // answer comes; waiting on the task afterwards lets the controller finish opening before the
    // caller continues.
    auto opening = controller.initialize();
    // A non-empty answer is the success case throughout these tests; the failure rows answer with
    // an empty string instead.
    gate.answer(QStringLiteral("open"));
    waitForTask(std::move(opening));
}

} // namespace

// What every camera gets from the base while its device works: the marks in the value, the refusals,
// and a controller left consistent however the device's step ends.
class TestCameraController final : public QObject
{
    Q_OBJECT

private slots:
    // One row where the device reports a still's path and one where it answers empty, which the
    // test expects to fail as captureFailed.
    void stillIsMarkedUntilTheDeviceAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QStringLiteral("/tmp/still.jpg");
        QTest::newRow("failed") << QString();
    }
    void stillIsMarkedUntilTheDeviceAnswers()
    {
        QFETCH(QString, answer);
        Gate gate;
        GatedController controller(gate);
        open(controller, gate);

        // The still is left pending on the gate, so isTakingPicture must already be set, and a
        // second takePicture must be refused with captureFailed rather than queued behind the
        // first.
        auto taking = controller.takePicture();
        QVERIFY(gate.waiting());
        QVERIFY(controller.value().isTakingPicture);
        QCOMPARE(errorCode([&] { waitForTask(controller.takePicture()); }),
                 QString::fromLatin1(CameraController::captureFailed));
        // Once the device answers, the first task either yields exactly the answered path or
        // throws captureFailed, and in both cases the flag must be cleared afterwards.
        gate.answer(answer);
        if (answer.isEmpty())
            QCOMPARE(errorCode([&] { waitForTask(std::move(taking)); }), QString::fromLatin1(CameraController::captureFailed));
        else
            QCOMPARE(waitForTask(std::move(taking)), answer);
        QVERIFY(!controller.value().isTakingPicture);
    }

    // The recording runs until its file is finished: no second stop, start or switch meanwhile.
    void recordingRunsUntilItsFileIsFinished_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("finished") << QStringLiteral("/tmp/video.mp4");
        QTest::newRow("lost") << QString();
    }
    void recordingRunsUntilItsFileIsFinished()
    {
        QFETCH(QString, answer);
        Gate gate;
        GatedController controller(gate);
        open(controller, gate);
        // Starting a recording is itself a device step and needs its own answer before
        // isRecordingVideo is set.
        auto starting = controller.startVideoRecording();
        gate.answer(QStringLiteral("recording"));
        waitForTask(std::move(starting));
        QVERIFY(controller.value().isRecordingVideo);

        // While the stop waits on the device, the recording still counts as running, so the flag
        // stays true until the file is reported.
        auto stopping = controller.stopVideoRecording();
        QVERIFY(gate.waiting());
        QVERIFY(controller.value().isRecordingVideo);
        const QString noRecording = QString::fromLatin1(CameraController::noVideoRecording);
        const QString recordingFailed = QString::fromLatin1(CameraController::videoRecordingFailed);
        // Meanwhile a second stop finds no recording of its own to stop (noVideoRecording), while
        // a new start, and even a switch to the same description, are refused with
        // videoRecordingFailed.
        QCOMPARE(errorCode([&] { waitForTask(controller.stopVideoRecording()); }), noRecording);
        QCOMPARE(errorCode([&] { waitForTask(controller.startVideoRecording()); }), recordingFailed);
        QCOMPARE(errorCode([&] { waitForTask(controller.setDescription(controller.description())); }), recordingFailed);
        gate.answer(answer);
        if (answer.isEmpty())
            QCOMPARE(errorCode([&] { waitForTask(std::move(stopping)); }), recordingFailed);
        else
            QCOMPARE(waitForTask(std::move(stopping)), answer);
        QVERIFY(!controller.value().isRecordingVideo);
        // After the file is finished or lost, nothing is recording any more, so a further stop
        // reports noVideoRecording again.
        QCOMPARE(errorCode([&] { waitForTask(controller.stopVideoRecording()); }), noRecording);
    }

    // A switch the other camera refuses leaves the controller closed, its stream ended, with its own
    // camera to open again.
    void failedSwitchLeavesTheControllerClosed()
    {
        Gate gate;
        GatedController controller(gate);
        open(controller, gate);
        // A running image stream is set up so the test can check that the failed switch ends it
        // too.
        waitForTask(controller.startImageStream([](const CameraImage &) {}));

        // The switch closes the current camera before the front one answers, so during the wait
        // the controller is uninitialized and refuses a still with that code.
        auto switching = controller.setDescription({QStringLiteral("front"), CameraLensDirection::front, 270});
        QVERIFY(gate.waiting());
        QVERIFY(!controller.value().isInitialized);
        QCOMPARE(errorCode([&] { waitForTask(controller.takePicture()); }),
                 QString::fromLatin1(CameraController::uninitialized));
        // An empty answer makes the front camera refuse to open; the switch task then fails with
        // cameraBusy.
        gate.answer({});
        QCOMPARE(errorCode([&] { waitForTask(std::move(switching)); }), QString::fromLatin1(CameraController::cameraBusy));
        QVERIFY(!controller.value().isInitialized);
        QVERIFY(!controller.value().isStreamingImages);
        // The description still names the back camera, so the reopen below goes back to the camera
        // the controller came from.
        QCOMPARE(controller.description().name, QStringLiteral("back"));

        // Reopening needs its own device answer; the preview size and a fresh image stream show
        // the controller is fully usable again.
        auto reopening = controller.initialize();
        gate.answer(QStringLiteral("open"));
        waitForTask(std::move(reopening));
        QVERIFY(controller.value().isInitialized);
        QCOMPARE(controller.value().previewSize, QSize(320, 240));
        waitForTask(controller.startImageStream([](const CameraImage &) {}));
    }

    // A screen may dispose of or drop its controller while the device still works (the app paused,
    // the page left): whoever waits for the step hears at once that the camera closed, and the
    // device's late answer, if any, touches nothing.
    void closingEndsTheDevicesStep_data()
    {
        // Five steps, two ways of closing and three device outcomes make thirty rows. "-" means
        // the device never answers, "done" a late success and an empty string a late failure.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<QString>("answer");
        for (const char *step : {"initialize", "switch", "still", "start", "stop"}) {
            for (const bool destroy : {false, true}) {
                const char *closing = destroy ? "destroyed" : "disposed";
                QTest::addRow("%s %s, no answer", step, closing) << QString::fromLatin1(step) << destroy << QStringLiteral("-");
                QTest::addRow("%s %s, passes late", step, closing) << QString::fromLatin1(step) << destroy << QStringLiteral("done");
                QTest::addRow("%s %s, fails late", step, closing) << QString::fromLatin1(step) << destroy << QString();
            }
        }
    }
    void closingEndsTheDevicesStep()
    {
        QFETCH(QString, step);
        QFETCH(bool, destroy);
        QFETCH(QString, answer);
        Gate gate;
        // Held in a unique_ptr so the destroy rows can delete the controller while its device step
        // is still pending.
        auto controller = std::make_unique<GatedController>(gate);
        // Steps without a result go in pending, and steps yielding a file path go in pendingPath;
        // each row sets exactly one of them.
        std::optional<QCoro::Task<>> pending;
        std::optional<QCoro::Task<QString>> pendingPath;
        if (step != QLatin1String("initialize")) {
            open(*controller, gate);
        }
        if (step == QLatin1String("initialize")) {
            pending = controller->initialize();
        } else if (step == QLatin1String("switch")) {
            pending = controller->setDescription({QStringLiteral("front"), CameraLensDirection::front, 270});
        } else if (step == QLatin1String("still")) {
            pendingPath = controller->takePicture();
        } else if (step == QLatin1String("start")) {
            pending = controller->startVideoRecording();
        } else {
            // The stop row first needs a running recording, so it starts one and answers that step
            // before issuing the stop that stays pending.
            auto starting = controller->startVideoRecording();
            gate.answer(QStringLiteral("recording"));
            waitForTask(std::move(starting));
            pendingPath = controller->stopVideoRecording();
        }
        QVERIFY(gate.waiting());

        // The spy is attached only after dispose, so it counts changes caused by the device's late
        // answer, not the changes from closing itself.
        std::optional<QSignalSpy> changes;
        if (destroy) {
            controller.reset();
        } else {
            waitForTask(controller->dispose());
            changes.emplace(controller.get(), &CameraController::valueChanged);
        }
        // Whichever task is pending must fail with disposed although the device has not answered,
        // for disposal and destruction alike.
        const QString code = errorCode([&] {
            if (pending)
                waitForTask(std::move(*pending));
            else
                waitForTask(std::move(*pendingPath));
        });
        QCOMPARE(code, QString::fromLatin1(CameraController::disposed));
        QVERIFY(gate.waiting()); // the device has not answered yet

        // processEvents gives any continuation queued by the late answer a chance to run before
        // the checks below.
        if (answer != QLatin1String("-")) {
            gate.answer(answer);
            QCoreApplication::processEvents();
        }
        // A destroyed controller cannot be inspected. A disposed one must emit nothing, leave
        // every flag cleared and keep refusing initialize with disposed.
        if (!destroy) {
            QCOMPARE(changes->count(), 0);
            QVERIFY(!controller->value().isInitialized);
            QVERIFY(!controller->value().isTakingPicture);
            QVERIFY(!controller->value().isRecordingVideo);
            QCOMPARE(errorCode([&] { waitForTask(controller->initialize()); }),
                     QString::fromLatin1(CameraController::disposed));
        }
    }

    // For both stills and videos, one row lets the device answer only after dispose, and the other
    // answers first but disposes before the caller's task is waited on.
    void aFileNobodyGetsIsRemoved_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("answerFirst");
        for (const bool video : {false, true}) {
            const char *file = video ? "video" : "still";
            QTest::addRow("%s made after the controller was disposed of", file) << video << false;
            QTest::addRow("%s made, disposed of before it was handed on", file) << video << true;
        }
    }
    // The caller that waited for the still or the video heard that the camera closed, so nobody
    // learns the file's path: it must not stay behind.
    void aFileNobodyGetsIsRemoved()
    {
        QFETCH(bool, video);
        QFETCH(bool, answerFirst);
        // A real file is created so its path can serve as the device's answer, and the test can
        // see whether the controller deletes it.
        QTemporaryDir folder;
        const QString made = folder.filePath(video ? QStringLiteral("REC1.mp4") : QStringLiteral("CAP0001.jpg"));
        QFile file(made);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Gate gate;
        GatedController controller(gate);
        open(controller, gate);

        std::optional<QCoro::Task<QString>> making;
        if (video) {
            auto starting = controller.startVideoRecording();
            gate.answer(QStringLiteral("recording"));
            waitForTask(std::move(starting));
            making.emplace(controller.stopVideoRecording());
        } else {
            making.emplace(controller.takePicture());
        }
        // In the answerFirst rows the file is already reported, yet the caller has not received
        // it, so its task must still fail with disposed.
        if (answerFirst)
            gate.answer(made);
        waitForTask(controller.dispose());
        QCOMPARE(errorCode([&] { waitForTask(std::move(*making)); }), QString::fromLatin1(CameraController::disposed));
        // In the other rows the file must survive until the device actually reports it, and only
        // then disappear.
        if (!answerFirst) {
            QVERIFY(QFileInfo::exists(made));
            gate.answer(made);
        }
        // QTRY_VERIFY polls while processing events, because the removal may happen in a later
        // turn of the event loop.
        QTRY_VERIFY(!QFileInfo::exists(made));
    }
};

// QTEST_MAIN creates the application object and runs every private slot in turn, each _data slot
// supplying the rows of its test.
QTEST_MAIN(TestCameraController)
#include "tst_cameracontroller.moc"
