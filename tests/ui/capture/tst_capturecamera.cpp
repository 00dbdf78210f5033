/*
 * Tests that a CaptureCamera released while its first controller is still opening makes a second
 * controller on the next open and keeps it, whatever the first controller answers late. The shell
 * starts once over a gated service with a back camera at 90 and a front camera at 270. Each test
 * makes its own camera over Module::cameras() and counts frames through the setup's onFrame
 * callback. Each controller's gate lets the test choose when, and with what, its opening answers.
 */
#include "capture/CaptureCamera.h"

#include "core/Module.h"
#include "platform/AppShell.h"
#include "platform/camera/CameraController.h"

#include "GatedCamera.h"
#include "WaitForTask.h"

#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

// The camera of a capture page over a device that answers when the test says so.
class TestCaptureCamera final : public QObject
{
    Q_OBJECT

    GatedCameraService service{{{QStringLiteral("back"), CameraLensDirection::back, 90},
                                {QStringLiteral("front"), CameraLensDirection::front, 270}}};
    std::unique_ptr<AppShell> shell;

    // Builds a low-resolution setup with its third setting false; every frame delivered to the
    // page increments the counter behind the given pointer.
    static CaptureCamera::Setup setup(int *frames)
    {
        CaptureCamera::Setup setup;
        setup.settings = [](const CameraDescription &camera) {
            return CameraControllerSettings{camera, ResolutionPreset::Low, false};
        };
        setup.onFrame = [frames](const CameraImage &) { ++*frames; };
        setup.errorPrefix = QStringLiteral("Camera error: ");
        return setup;
    }

private slots:
    void initTestCase()
    {
        Module::Options options;
        options.cameraService = &service;
        shell.reset(waitForTask(Module::main(std::move(options))));
    }

    // The app paused (or the page left) while the camera opens, then comes back: the camera opens
    // again and its frames reach the page, whatever the first device answers late.
    void releasedWhileOpeningOpensAgain_data()
    {
        QTest::addColumn<QString>("lateAnswer");
        // "-" is never answered, "open" opens the first controller late, and the null string is
        // the late answer of the row named for failure.
        QTest::newRow("first opening never ends") << QStringLiteral("-");
        QTest::newRow("first opening ends late") << QStringLiteral("open");
        QTest::newRow("first opening fails late") << QString();
    }
    void releasedWhileOpeningOpensAgain()
    {
        QFETCH(QString, lateAnswer);
        int frames = 0;
        CaptureCamera camera(Module::cameras(), 0, setup(&frames));
        // The service is shared across the test, so controller counts are taken relative to this
        // baseline.
        const int made = service.made();
        camera.open();
        QCOMPARE(service.made(), made + 1);
        Gate &first = service.newestGate();
        QVERIFY(first.waiting());

        // Release completes before the check, and afterwards the camera holds no controller.
        waitForTask(camera.release());
        QVERIFY(!camera.controller());
        camera.open();
        QCOMPARE(service.made(), made + 2);
        GatedController *reopened = service.newest();
        // Only the second controller's gate is answered, so readiness must come from the reopened
        // controller.
        service.newestGate().answer(QStringLiteral("open"));
        QTRY_VERIFY(camera.isReady());
        QCOMPARE(camera.controller(), reopened);
        QVERIFY(reopened->value().isStreamingImages);

        // The never-ending row leaves the first gate unanswered.
        if (lateAnswer != QLatin1String("-")) {
            first.answer(lateAnswer);
            QCoreApplication::processEvents();
        }
        QVERIFY(camera.isReady());
        QCOMPARE(camera.controller(), reopened);
        // A single frame from the reopened controller must reach onFrame exactly once.
        reopened->showFrame(CameraImage{});
        QCOMPARE(frames, 1);
        waitForTask(camera.release());
    }
};

QTEST_MAIN(TestCaptureCamera)
#include "tst_capturecamera.moc"
