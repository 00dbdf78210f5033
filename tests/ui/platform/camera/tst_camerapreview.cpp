/*
 * Checks that CameraPreview paints a FileCameraService camera's picture over the whole widget,
 * upright, and mirrored for the front camera. initTestCase saves one scene, split red and blue,
 * into a "back" and a "front" folder of a temporary directory. Each data row picks a camera index,
 * a widget size and whether the sides should swap. The preview must be black before initialize(),
 * show the scene after it, and turn black again once the controller is destroyed.
 */
#include "platform/camera/CameraPreview.h"

#include "platform/camera/CameraController.h"
#include "platform/camera/FileCameraService.h"

#include "FakeClock.h"
#include "WaitForTask.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;

namespace {

const QColor leftColour(210, 40, 40);
const QColor rightColour(40, 60, 210);

// Each channel must differ by less than 20, so (210, 40, 40) against (195, 50, 45) is near: the
// differences are 15, 10 and 5.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 20 && std::abs(a.green() - b.green()) < 20
        && std::abs(a.blue() - b.blue()) < 20;
}

} // namespace

class TestCameraPreview final : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // An upright scene: red on the left half, blue on the right.
        QImage scene(720, 1280, QImage::Format_RGB32);
        QPainter painter(&scene);
        painter.fillRect(0, 0, 360, 1280, leftColour);
        painter.fillRect(360, 0, 360, 1280, rightColour);
        painter.end();
        // Both folders hold the same scene, so only mirroring can tell the front rows from the
        // back rows.
        for (const QString camera : {QStringLiteral("back"), QStringLiteral("front")}) {
            QDir().mkpath(dir.filePath(camera));
            QVERIFY(scene.save(dir.filePath(camera + QStringLiteral("/scene.png"))));
        }
    }

    void coversTheWidgetUpright_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("back, phone") << 0 << QSize(390, 844) << false;
        // A wide 800x400 widget over a tall 720x1280 scene passes only if the picture covers the
        // widget, cropping rather than leaving bands.
        QTest::newRow("back, wide") << 0 << QSize(800, 400) << false;
        QTest::newRow("front, phone") << 1 << QSize(390, 844) << true;
    }
    // The picture fills the widget with no black band, turned upright; a selfie preview is a mirror.
    void coversTheWidgetUpright()
    {
        QFETCH(int, camera);
        QFETCH(QSize, size);
        QFETCH(bool, mirrored);
        FakeClock clock;
        FileCameraService service({FileCameraService::Kind::Pictures, dir.path()});
        const auto cameras = waitForTask(service.availableCameras());
        auto controller = service.createController({cameras[camera], ResolutionPreset::High, false});

        CameraPreview preview(controller.get());
        preview.resize(size);
        const QImage before = preview.grab().toImage();
        QVERIFY(near(before.pixelColor(size.width() / 2, size.height() / 2), Qt::black));

        waitForTask(controller->initialize());
        const QImage shown = preview.grab().toImage();
        const int middle = size.height() / 2;
        // Sampling one pixel in from the left and right edges at the top, middle and bottom shows
        // that no band is left at any side.
        for (int y : {1, middle, size.height() - 2}) {
            QVERIFY(near(shown.pixelColor(1, y), mirrored ? rightColour : leftColour));
            QVERIFY(near(shown.pixelColor(size.width() - 2, y), mirrored ? leftColour : rightColour));
        }

        // Without a controller the preview is black again.
        controller.reset();
        QVERIFY(near(preview.grab().toImage().pixelColor(1, middle), Qt::black));
    }
};

QTEST_MAIN(TestCameraPreview)
#include "tst_camerapreview.moc"
