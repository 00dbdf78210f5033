// Renders each state of the ID-capture pages to PNG files (build folder, gallery/capture) for people
// to look at, and checks the colours the pages fix.
#include "GalleryFolder.h"
#include "StepThreeBench.h"
#include "WaitForTask.h"

#include "capture/step_three/EKycStepThreeNotifier.h"
#include "core/AppConfig.h"

#include <QDir>
#include <QLabel>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Compares red, green and blue separately, each within the tolerance inclusive, and ignores alpha;
// for example (250, 250, 250) against white with the default 6 differs by 5 per channel and
// passes.
bool near(QColor actual, QColor expected, int tolerance = 6)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

class TestStepThreeGallery final : public QObject
{
    Q_OBJECT

    QDir folder;
    // Created anew by each test that uses it and reset in cleanup, so no camera, page or upload
    // outlives its test.
    std::unique_ptr<StepThreeBench> bench;

    QImage shoot(const QString &name)
    {
        // Pending events are handled, then 50 ms pass, so layout and painting settle before the
        // shell is grabbed.
        QCoreApplication::processEvents();
        QTest::qWait(50);
        const QImage screen = bench->shell().grab().toImage();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        // A file that cannot be written only warns: the grabbed image is still returned, so
        // callers' pixel checks still run.
        if (!screen.save(path))
            qWarning("could not write %s", qPrintable(path));
        return screen;
    }

    // Reads the step's shared notifier through the bench, so a bench must exist before this is
    // called.
    EKycStepThreeNotifier &holder() { return bench->context().read<EKycStepThreeNotifier>(); }

    // Puts a review on screen without the camera: the upload runs from the context of a page
    // opened at /step_four_point_one, with a plain 723 x 480 photo and a release step that does
    // nothing, and waits up to 10000 ms for it.
    void uploaded(bool front, const QString &answer = {})
    {
        bench->answerUploadsWith(answer);
        Page *from = bench->open(QStringLiteral("/step_four_point_one"));
        QImage photo(723, 480, QImage::Format_RGBA8888);
        photo.fill(QColor(96, 160, 200));
        auto release = []() -> QCoro::Task<> { co_return; };
        waitForTask(front ? holder().uploadImageFront(from->context(), photo, release)
                          : holder().uploadImageBack(from->context(), photo, release),
                    10000);
    }

private slots:
    void initTestCase()
    {
        // One folder serves the whole run; each shot overwrites the file of the same name.
        folder = galleryFolder(QStringLiteral("capture"));
    }
    void cleanup() { bench.reset(); }

    void introduction()
    {
        bench = std::make_unique<StepThreeBench>();
        bench->open(QStringLiteral("/step_three"));
        shoot(QStringLiteral("step_three_intro"));
    }

    // Without a camera: white panels around a black window on the front, the page's own background
    // on the back.
    void cameraNotReady()
    {
        FileCameraFaults faults;
        // The camera never opens, so the page shows its not-ready state.
        faults.failOpen = true;
        bench = std::make_unique<StepThreeBench>(QList<StepThreeBench::Camera>{{QString(), CardColours::validFront}}, faults);
        bench->open(QStringLiteral("/step_three_front_camera"));
        // The page shows that the camera did not open.
        QTRY_VERIFY(bench->topPage()->findChild<QLabel *>(QStringLiteral("cardError"))->isVisible());
        QImage screen = shoot(QStringLiteral("front_camera_not_ready"));
        QVERIFY(near(screen.pixelColor(5, 100), Qt::white));
        // The window's centre is allowed a wider tolerance of 30 than the white panels.
        QVERIFY(near(screen.pixelColor(187, 314), Qt::black, 30));
        QVERIFY(near(screen.pixelColor(8, 314), Qt::white));
        bench->open(QStringLiteral("/step_three_back_camera"));
        QTRY_VERIFY(bench->topPage()->findChild<QLabel *>(QStringLiteral("cardError"))->isVisible());
        screen = shoot(QStringLiteral("back_camera_not_ready"));
        QVERIFY(!near(screen.pixelColor(187, 314), Qt::black, 30));
    }

    // The live card in the window; then a refused card's reason in the pale red box.
    void cameraRunningAndRefusing()
    {
        bench = std::make_unique<StepThreeBench>(QList<StepThreeBench::Camera>{{QString(), CardColours::validBack}});
        bench->open(QStringLiteral("/step_three_front_camera"));
        QVERIFY(bench->waitForFrame());
        QImage screen = shoot(QStringLiteral("front_camera_ready"));
        // The frame reaches the screen through the camera's image conversion, so its colour is
        // compared loosely, within 20.
        QVERIFY(near(screen.pixelColor(187, 314), CardColours::validBack, 20));
        bench->tap(QStringLiteral("captureButton"));
        QTRY_VERIFY(bench->topPage()->findChild<QLabel *>(QStringLiteral("cardError"))->isVisible());
        screen = shoot(QStringLiteral("front_camera_wrong_side"));
        // 0x19E20600 over white.
        QVERIFY(near(screen.pixelColor(30, 450), QColor(254, 231, 230), 8));
    }

    // While the photo uploads it stands in the window and the button turns.
    void cameraUploading()
    {
        bench = std::make_unique<StepThreeBench>(QList<StepThreeBench::Camera>{{QString(), CardColours::validFront}});
        // A slow answer keeps the upload running long enough for the shot below to catch it.
        bench->answerUploadsWith(QStringLiteral("slow"));
        bench->open(QStringLiteral("/step_three_front_camera"));
        QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_VERIFY(holder().isCapturedFrontImage());
        // The captured flag is set first; the extra 150 ms lets the photo and the turning button
        // be drawn.
        QTest::qWait(150);
        shoot(QStringLiteral("front_camera_uploading"));
        // The upload is waited out so cleanup does not destroy the bench while it runs.
        QTRY_VERIFY_WITH_TIMEOUT(!holder().isLoading(), 10000);
    }

    void reviews()
    {
        bench = std::make_unique<StepThreeBench>();
        uploaded(true);
        shoot(QStringLiteral("front_review"));
        uploaded(false);
        shoot(QStringLiteral("back_review"));
        // The third review is shot with the answer named old_back instead of the default.
        uploaded(false, QStringLiteral("old_back"));
        shoot(QStringLiteral("back_review_old_card"));
    }
};

QTEST_MAIN(TestStepThreeGallery)
#include "tst_stepthreegallery.moc"
