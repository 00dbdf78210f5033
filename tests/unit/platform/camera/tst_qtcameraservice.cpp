#include "platform/camera/LoadedCameraService.h"

#include "WaitForTask.h"

#include <QtTest>

using namespace ekyc;

// Qt Multimedia's cameras, loaded from their plugin. Only what holds on a machine without a camera: a
// missing device fails the opening instead of hanging, and nothing works before it.
class TestQtCameraService final : public QObject
{
    Q_OBJECT

private slots:
    void missingCameraFailsToOpen()
    {
        LoadedCameraService service;
        for (const CameraDescription &camera : waitForTask(service.availableCameras()))
            QCOMPARE(camera.sensorOrientation, 0);

        auto controller = service.createController(
            {{QStringLiteral("no-such-camera"), CameraLensDirection::back, 0}, ResolutionPreset::High, false});
        QVERIFY_THROWS_EXCEPTION(CameraException, waitForTask(controller->takePicture()));
        try {
            waitForTask(controller->initialize());
            QFAIL("opened a camera that does not exist");
        } catch (const CameraException &error) {
            QCOMPARE(error.code, QString::fromLatin1(CameraController::cameraNotFound));
        }
        QVERIFY(!controller->value().isInitialized);
        QVERIFY(controller->value().errorDescription);
        waitForTask(controller->dispose());
    }
};

QTEST_MAIN(TestQtCameraService)
#include "tst_qtcameraservice.moc"
