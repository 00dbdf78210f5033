#include "platform/camera/CameraController.h"

#include "platform/camera/CameraService.h"

#include "WaitForTask.h"

#include <QFuture>
#include <QPromise>
#include <QtTest>

#include <QCoro/QCoroFuture>

using namespace ekyc;

namespace {

// One step of the device, held until the test answers it: a text passes it, an empty one fails it.
class Gate
{
public:
    QFuture<QString> wait()
    {
        promise_ = std::make_unique<QPromise<QString>>();
        promise_->start();
        return promise_->future();
    }
    bool waiting() const { return promise_ != nullptr; }
    void answer(const QString &result)
    {
        auto promise = std::move(promise_);
        promise->addResult(result);
        promise->finish();
    }

private:
    std::unique_ptr<QPromise<QString>> promise_;
};

// A device whose every step waits for the test, as a real camera's answers do. Its steps keep the
// gate, not the controller, across the wait: the controller may be gone by then.
class GatedController final : public CameraController
{
public:
    explicit GatedController(Gate &gate)
        : CameraController({{QStringLiteral("back"), CameraLensDirection::back, 90}, ResolutionPreset::Low, false})
        , gate_(gate)
    {
    }

protected:
    QCoro::Task<QSize> openDevice() override
    {
        auto opening = passed(gate_);
        const QString answer = co_await std::move(opening);
        if (answer.isEmpty())
            fail(cameraBusy, QStringLiteral("the camera is taken"));
        co_return QSize(320, 240);
    }
    QCoro::Task<QString> capturePicture() override { return answered(gate_, captureFailed); }
    QCoro::Task<> startRecording() override
    {
        auto starting = passed(gate_);
        const QString answer = co_await std::move(starting);
        if (answer.isEmpty())
            fail(videoRecordingFailed, QStringLiteral("the recording did not start"));
    }
    QCoro::Task<QString> finishRecording() override { return answered(gate_, videoRecordingFailed); }
    void release() override
    {
        dropImageHandler();
    }

private:
    static QCoro::Task<QString> passed(Gate &gate)
    {
        auto waiting = gate.wait();
        co_return co_await waiting;
    }
    static QCoro::Task<QString> answered(Gate &gate, const char *failure)
    {
        auto step = passed(gate);
        const QString answer = co_await std::move(step);
        if (answer.isEmpty())
            fail(failure, QStringLiteral("the device failed"));
        co_return answer;
    }

    Gate &gate_;
};

QString errorCode(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const CameraException &error) {
        return error.code;
    }
    return QStringLiteral("no error");
}

} // namespace

// What every camera gets from the base while its device works: the marks in the value, the refusals,
// and a controller left consistent however the device's step ends.
class TestCameraController final : public QObject
{
    Q_OBJECT

private slots:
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
        auto opening = controller.initialize();
        gate.answer(QStringLiteral("open"));
        waitForTask(std::move(opening));

        auto taking = controller.takePicture();
        QVERIFY(gate.waiting());
        QVERIFY(controller.value().isTakingPicture);
        QCOMPARE(errorCode([&] { waitForTask(controller.takePicture()); }),
                 QString::fromLatin1(CameraController::captureFailed));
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
        auto opening = controller.initialize();
        gate.answer(QStringLiteral("open"));
        waitForTask(std::move(opening));
        auto starting = controller.startVideoRecording();
        gate.answer(QStringLiteral("recording"));
        waitForTask(std::move(starting));
        QVERIFY(controller.value().isRecordingVideo);

        auto stopping = controller.stopVideoRecording();
        QVERIFY(gate.waiting());
        QVERIFY(controller.value().isRecordingVideo);
        const QString noRecording = QString::fromLatin1(CameraController::noVideoRecording);
        const QString recordingFailed = QString::fromLatin1(CameraController::videoRecordingFailed);
        QCOMPARE(errorCode([&] { waitForTask(controller.stopVideoRecording()); }), noRecording);
        QCOMPARE(errorCode([&] { waitForTask(controller.startVideoRecording()); }), recordingFailed);
        QCOMPARE(errorCode([&] { waitForTask(controller.setDescription(controller.description())); }), recordingFailed);
        gate.answer(answer);
        if (answer.isEmpty())
            QCOMPARE(errorCode([&] { waitForTask(std::move(stopping)); }), recordingFailed);
        else
            QCOMPARE(waitForTask(std::move(stopping)), answer);
        QVERIFY(!controller.value().isRecordingVideo);
        QCOMPARE(errorCode([&] { waitForTask(controller.stopVideoRecording()); }), noRecording);
    }

    // A switch the other camera refuses leaves the controller closed, its stream ended, with its own
    // camera to open again.
    void failedSwitchLeavesTheControllerClosed()
    {
        Gate gate;
        GatedController controller(gate);
        auto opening = controller.initialize();
        gate.answer(QStringLiteral("open"));
        waitForTask(std::move(opening));
        waitForTask(controller.startImageStream([](const CameraImage &) {}));

        auto switching = controller.setDescription({QStringLiteral("front"), CameraLensDirection::front, 270});
        QVERIFY(gate.waiting());
        QVERIFY(!controller.value().isInitialized);
        QCOMPARE(errorCode([&] { waitForTask(controller.takePicture()); }),
                 QString::fromLatin1(CameraController::uninitialized));
        gate.answer({});
        QCOMPARE(errorCode([&] { waitForTask(std::move(switching)); }), QString::fromLatin1(CameraController::cameraBusy));
        QVERIFY(!controller.value().isInitialized);
        QVERIFY(!controller.value().isStreamingImages);
        QCOMPARE(controller.description().name, QStringLiteral("back"));

        auto reopening = controller.initialize();
        gate.answer(QStringLiteral("open"));
        waitForTask(std::move(reopening));
        QVERIFY(controller.value().isInitialized);
        QCOMPARE(controller.value().previewSize, QSize(320, 240));
        waitForTask(controller.startImageStream([](const CameraImage &) {}));
    }

    // A screen may drop its controller while the device still works; the step's end then touches
    // nothing of it.
    void controllerMayGoWhileTheDeviceWorks_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("answer");
        for (const char *step : {"initialize", "switch", "still", "stop"}) {
            QTest::addRow("%s passes", step) << QString::fromLatin1(step) << QStringLiteral("done");
            QTest::addRow("%s fails", step) << QString::fromLatin1(step) << QString();
        }
    }
    void controllerMayGoWhileTheDeviceWorks()
    {
        QFETCH(QString, step);
        QFETCH(QString, answer);
        Gate gate;
        auto controller = std::make_unique<GatedController>(gate);
        std::optional<QCoro::Task<>> pending;
        std::optional<QCoro::Task<QString>> pendingPath;
        if (step != QLatin1String("initialize")) {
            auto opening = controller->initialize();
            gate.answer(QStringLiteral("open"));
            waitForTask(std::move(opening));
        }
        if (step == QLatin1String("initialize")) {
            pending = controller->initialize();
        } else if (step == QLatin1String("switch")) {
            pending = controller->setDescription({QStringLiteral("front"), CameraLensDirection::front, 270});
        } else if (step == QLatin1String("still")) {
            pendingPath = controller->takePicture();
        } else {
            auto starting = controller->startVideoRecording();
            gate.answer(QStringLiteral("recording"));
            waitForTask(std::move(starting));
            pendingPath = controller->stopVideoRecording();
        }
        QVERIFY(gate.waiting());
        controller.reset();
        gate.answer(answer);
        auto finish = [&] {
            if (pending)
                waitForTask(std::move(*pending));
            else
                waitForTask(std::move(*pendingPath));
        };
        const QString code = errorCode(finish);
        QVERIFY2(answer.isEmpty() != (code == QLatin1String("no error")), qPrintable(code));
    }
};

QTEST_MAIN(TestCameraController)
#include "tst_cameracontroller.moc"
