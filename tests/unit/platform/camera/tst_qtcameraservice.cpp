#include "platform/camera/LoadedCameraService.h"

#include "LocalTmpdir.h"
#include "WaitForTask.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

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

    // Stills and recordings go to a locked folder of the name the module's start looks for when a
    // killed app leaves it behind; the service removes it when it goes.
    void outputFolderIsOneTheStartSweeps()
    {
        LocalTmpdir temporary;
        const auto folders = [&] { return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
        {
            LoadedCameraService service;
            waitForTask(service.availableCameras());
            const QStringList made = folders();
            QCOMPARE(made.size(), 1);
            QVERIFY2(QRegularExpression(QStringLiteral("^ekyc-camera-[A-Za-z0-9]{6}$")).match(made[0]).hasMatch(),
                     qPrintable(made[0]));
            QVERIFY(QFileInfo(temporary.filePath(made[0] + QStringLiteral("/.lock"))).isFile());
        }
        QCOMPARE(folders(), QStringList());
    }
};

QTEST_MAIN(TestQtCameraService)
#include "tst_qtcameraservice.moc"
