/*
 * Tests FileCameraService, a camera backend that plays pictures from folders or frames from a
 * video file, through the CameraController it creates. Fixture writes coloured, top-left-marked
 * pictures into a temporary folder and opens a controller on them. A FakeClock replaces real time,
 * so advancing it by framePeriod releases frames one at a time. Frames and files are read back
 * upright with ImageUtils, QImageReader or the video decoder, and identified by paletteIndex and
 * markedTopLeft, which expose wrong order, turns and mirrors. Other tests cover listing, scene
 * folders, injected faults, busy devices, disposal and removal of abandoned temporary folders.
 */
#include "platform/camera/FileCameraService.h"

#include "analysis/ImageUtils.h"
#include "platform/OwnedTemporaryDirectory.h"
#include "platform/Platform.h"
#include "platform/camera/CameraController.h"
#include "platform/camera/VideoCodecs.h"

#include "FakeClock.h"
#include "FolderHolder.h"
#include "LocalTmpdir.h"
#include "WaitForTask.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Advancing the fake clock by n periods must deliver exactly n frames, so tests advance by
// multiples of this value rather than by milliseconds.
constexpr int framePeriod = 33; // 30 frames a second
const QSize uprightSize{720, 1280}; // the High preset, turned upright by 90 degrees

// Six clearly distinct colours; a picture's index in this list is how the tests tell frames apart
// and check their order.
const QList<QColor> palette{QColor(200, 30, 30), QColor(30, 180, 40), QColor(40, 50, 210),
                            QColor(230, 210, 40), QColor(30, 200, 200), QColor(200, 40, 200)};

// A solid picture with a white block in its top-left corner, to see turns and mirrors.
QImage marked(QColor colour, QSize size = {360, 640})
{
    // The white block covers a quarter of each side, so it stays top-left only after the right
    // turn and lands in another corner after a wrong turn or a mirror.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::white);
    return image;
}

// Writes frame1.png, frame2.png and so on, numbered from 1 in colour order. A failing QVERIFY here
// only returns from this helper, and the calling test carries on.
void writePictures(const QString &folder, const QList<QColor> &colours)
{
    QDir().mkpath(folder);
    for (int i = 0; i < colours.size(); ++i)
        QVERIFY(marked(colours[i]).save(QDir(folder).filePath(QStringLiteral("frame%1.png").arg(i + 1))));
}

// A per-channel tolerance of 12 by default absorbs scaling, YUV conversion and compression loss.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The palette entry a picture shows in its lower right part, or -1.
int paletteIndex(const QImage &picture)
{
    // Three quarters across and down lies in the coloured area, well clear of the white block.
    const QColor seen = picture.pixelColor(picture.width() * 3 / 4, picture.height() * 3 / 4);
    for (int i = 0; i < palette.size(); ++i) {
        if (near(seen, palette[i]))
            return i;
    }
    return -1;
}

bool markedTopLeft(const QImage &picture)
{
    // One sixteenth in from the left on the top row must be white, and fifteen sixteenths on the
    // same row must not be; this rejects a mirrored picture and one filled with white.
    return near(picture.pixelColor(picture.width() / 16, picture.height() / 16), Qt::white)
        && !near(picture.pixelColor(picture.width() * 15 / 16, picture.height() / 16), Qt::white);
}

// Turns a sensor frame upright with the same conversion the analysis uses, so the checks see what
// the analysis would see.
QImage upright(const CameraImage &frame, int orientation)
{
    QImage image;
    ImageUtils::convertCameraImage(frame, orientation, image);
    return image;
}

// Unlike the controller tests, only CameraException is caught here, so any other exception escapes
// and fails the test.
QString errorCode(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const CameraException &error) {
        return error.code;
    }
    return QStringLiteral("no error");
}

struct Fixture
{
    QTemporaryDir dir;
    FakeClock clock;

    // Each call writes the pictures folder first; the unknown format leaves the frame format to
    // the platform default, as framesInOrderAtTheSetRate shows.
    std::unique_ptr<FileCameraService> pictures(const QList<QColor> &colours = palette,
                                                ImageFormatGroup format = ImageFormatGroup::unknown)
    {
        writePictures(dir.filePath(QStringLiteral("pictures")), colours);
        FileCameraService::Options options;
        options.source = dir.filePath(QStringLiteral("pictures"));
        options.format = format;
        return std::make_unique<FileCameraService>(options);
    }

    // A back camera showing palette[0] and a front one showing palette[1].
    std::unique_ptr<FileCameraService> backAndFront()
    {
        // Both lens folders sit under one source, which the service lists as two cameras named
        // after the subfolders.
        writePictures(dir.filePath(QStringLiteral("lenses/back")), {palette[0]});
        writePictures(dir.filePath(QStringLiteral("lenses/front")), {palette[1]});
        return std::make_unique<FileCameraService>(
            FileCameraService::Options{FileCameraService::Kind::Pictures, dir.filePath(QStringLiteral("lenses"))});
    }

    // Takes the first listed camera and returns its controller already initialized; it is static
    // because it needs only the service.
    static std::unique_ptr<CameraController> open(FileCameraService &service, ResolutionPreset preset = ResolutionPreset::High)
    {
        const auto cameras = waitForTask(service.availableCameras());
        auto controller = service.createController({cameras.first(), preset, false});
        waitForTask(controller->initialize());
        return controller;
    }
};

} // namespace

class TestFileCameraService final : public QObject
{
    Q_OBJECT

private slots:
    // Platform::set changes global state, so it is restored to Android after each test, including
    // those that switch to iOS.
    void cleanup() { Platform::set(Platform::Android); }

    void listsCamerasOfTheSource()
    {
        QTemporaryDir dir;
        writePictures(dir.filePath(QStringLiteral("front")), {palette[0]});
        writePictures(dir.filePath(QStringLiteral("back-0")), {palette[1]});
        writePictures(dir.filePath(QStringLiteral("external")), {palette[2]});
        // A folder with no pictures in it is not listed as a camera.
        QDir(dir.path()).mkpath(QStringLiteral("notes")); // not a camera
        FileCameraService service({FileCameraService::Kind::Pictures, dir.path()});
        const auto cameras = waitForTask(service.availableCameras());
        // Three cameras are expected: back-0 first as a back lens with orientation 0, then the
        // front lens with 270, then the external one.
        QCOMPARE(cameras.size(), 3);
        QCOMPARE(cameras[0].name, QStringLiteral("back-0"));
        QCOMPARE(cameras[0].lensDirection, CameraLensDirection::back);
        QCOMPARE(cameras[0].sensorOrientation, 0);
        QCOMPARE(cameras[1].lensDirection, CameraLensDirection::front);
        QCOMPARE(cameras[1].sensorOrientation, 270);
        QCOMPARE(cameras[2].lensDirection, CameraLensDirection::external);

        // Pointing the source at one picture folder with an explicit direction and orientation
        // lists exactly one camera carrying those values.
        FileCameraService single({FileCameraService::Kind::Pictures, dir.filePath(QStringLiteral("front")),
                                  CameraLensDirection::front, 180});
        const auto one = waitForTask(single.availableCameras());
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].lensDirection, CameraLensDirection::front);
        QCOMPARE(one[0].sensorOrientation, 180);
    }

    void choices()
    {
        QTemporaryDir dir;
        writePictures(dir.path(), {palette[0]});
        // A "files:" choice followed by a folder gives a picture service with one camera for a
        // folder of pictures.
        auto files = FileCameraService::fromChoice(QStringLiteral("files:") + dir.path());
        QVERIFY(files);
        QCOMPARE(waitForTask(files->availableCameras()).size(), 1);

        // A video camera reads its file: a folder is not one.
        auto video = FileCameraService::fromChoice(QStringLiteral("video:") + dir.path());
        QVERIFY(video);
        QVERIFY_THROWS_EXCEPTION(CameraException, waitForTask(video->availableCameras()));

        // Empty, prefix-only and unrecognised choices produce no service at all.
        for (const char *other : {"", "files:", "video:", "qt", "usb:0"})
            QVERIFY2(!FileCameraService::fromChoice(QString::fromLatin1(other)), other);
    }

    void missingSourceIsNoCamera_data()
    {
        QTest::addColumn<FileCameraService::Kind>("kind");
        QTest::newRow("pictures") << FileCameraService::Kind::Pictures;
        QTest::newRow("video") << FileCameraService::Kind::Video;
    }
    void missingSourceIsNoCamera()
    {
        QFETCH(FileCameraService::Kind, kind);
        // A source path that does not exist fails listing with cameraNotFound for both kinds.
        FileCameraService service({kind, QStringLiteral("/nonexistent/camera")});
        QCOMPARE(errorCode([&] { waitForTask(service.availableCameras()); }),
                 QString::fromLatin1(CameraController::cameraNotFound));
    }

    void emptyFolderFailsToOpen()
    {
        QTemporaryDir dir;
        FileCameraService service({FileCameraService::Kind::Pictures, dir.path()});
        // An empty folder is still listed as a camera; the failure comes only at initialize, which
        // also fills errorDescription.
        const auto cameras = waitForTask(service.availableCameras());
        auto controller = service.createController({cameras.first(), ResolutionPreset::High, false});
        QCOMPARE(errorCode([&] { waitForTask(controller->initialize()); }),
                 QString::fromLatin1(CameraController::cameraNotFound));
        QVERIFY(!controller->value().isInitialized);
        QVERIFY(controller->value().errorDescription);
    }

    void framesInOrderAtTheSetRate_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<ImageFormatGroup>("format");
        QTest::addColumn<ImageFormatGroup>("delivered");
        // On Android the default frame format is yuv420 and on iOS bgra8888, while an explicit
        // bgra8888 request wins over the Android default.
        QTest::newRow("android default") << int(Platform::Android) << ImageFormatGroup::unknown << ImageFormatGroup::yuv420;
        QTest::newRow("ios default") << int(Platform::IOS) << ImageFormatGroup::unknown << ImageFormatGroup::bgra8888;
        QTest::newRow("bgra asked") << int(Platform::Android) << ImageFormatGroup::bgra8888 << ImageFormatGroup::bgra8888;
    }
    void framesInOrderAtTheSetRate()
    {
        QFETCH(int, platform);
        QFETCH(ImageFormatGroup, format);
        QFETCH(ImageFormatGroup, delivered);
        Platform::set(Platform::Os(platform));
        Fixture fixture;
        auto service = fixture.pictures(palette.mid(0, 3), format);
        auto controller = Fixture::open(*service);
        QVERIFY(controller->value().isInitialized);
        // previewSize is reported in sensor terms: 1280x720 for High, while the upright frames are
        // 720x1280.
        QCOMPARE(controller->value().previewSize, QSize(1280, 720));
        QVERIFY(!controller->previewImage().isNull());

        std::vector<CameraImage> frames;
        waitForTask(controller->startImageStream([&](const CameraImage &frame) { frames.push_back(frame); }));
        QVERIFY(controller->value().isStreamingImages);
        // Thirty periods, 33 x 30 = 990 ms of fake time, must deliver exactly thirty frames.
        fixture.clock.advance(framePeriod * 30);
        QCOMPARE(frames.size(), std::size_t(30));

        // The first picture was shown at opening; the stream goes on from the second, looping. The
        // frames were kept: the camera must not have reused their memory for later ones.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const CameraImage &frame = frames[i];
            QCOMPARE(frame.format, delivered);
            QCOMPARE(QSize(frame.width, frame.height), QSize(1280, 720));
            const QImage seen = upright(frame, 90);
            // With three pictures, frame i shows picture (i + 1) % 3, so the sequence runs 1, 2,
            // 0, 1 and so on.
            QCOMPARE(paletteIndex(seen), int((i + 1) % 3));
            QVERIFY(markedTopLeft(seen));
        }

        // After the stream stops, further clock time must deliver no frames.
        waitForTask(controller->stopImageStream());
        fixture.clock.advance(framePeriod * 5);
        QCOMPARE(frames.size(), std::size_t(30));
    }

    void previewIsUprightAndMirroredForTheFrontLens()
    {
        Fixture fixture;
        auto service = fixture.backAndFront();
        const auto cameras = waitForTask(service->availableCameras());
        auto controller = service->createController({cameras[0], ResolutionPreset::Medium, false});
        waitForTask(controller->initialize());
        // Medium is 720x480 in sensor terms; previewImage is already turned upright, hence 480x720
        // with the mark top-left.
        QCOMPARE(controller->value().previewSize, QSize(720, 480));
        QCOMPARE(controller->previewImage().size(), QSize(480, 720));
        QVERIFY(markedTopLeft(controller->previewImage()));

        // Switching keeps the stream, now with the front camera's frames turned by its 270 degrees.
        std::vector<CameraImage> frames;
        waitForTask(controller->startImageStream([&](const CameraImage &frame) { frames.push_back(frame); }));
        waitForTask(controller->setDescription(cameras[1]));
        QCOMPARE(controller->description().lensDirection, CameraLensDirection::front);
        QVERIFY(controller->value().isStreamingImages);
        // The front preview is mirrored, so the mark sits top-right and returns to top-left only
        // after a horizontal flip.
        QVERIFY(!markedTopLeft(controller->previewImage()));
        QVERIFY(markedTopLeft(controller->previewImage().mirrored(true, false)));
        // Frames from before the switch are dropped, so only the one released by the next period
        // is checked.
        frames.clear();
        fixture.clock.advance(framePeriod);
        QCOMPARE(frames.size(), std::size_t(1));
        // Turning by the front camera's 270 degrees makes the frame upright and unmirrored: it
        // shows palette[1] with the mark top-left.
        const QImage seen = upright(frames[0], 270);
        QCOMPARE(paletteIndex(seen), 1);
        QVERIFY(markedTopLeft(seen));
    }

    // Each opening of a camera with scene folders shows the next scene.
    void scenesFollowOpenings()
    {
        QTemporaryDir dir;
        // The scene subfolders do not become separate cameras; a single camera cycles through
        // them, one scene per opening, wrapping after the last.
        writePictures(dir.filePath(QStringLiteral("back/1-front-card")), {palette[0]});
        writePictures(dir.filePath(QStringLiteral("back/2-back-card")), {palette[1]});
        FakeClock clock;
        FileCameraService service({FileCameraService::Kind::Pictures, dir.path()});
        const auto cameras = waitForTask(service.availableCameras());
        QCOMPARE(cameras.size(), 1);
        for (int expected : {0, 1, 0}) {
            auto controller = service.createController({cameras[0], ResolutionPreset::High, false});
            waitForTask(controller->initialize());
            QCOMPARE(paletteIndex(controller->previewImage()), expected);
            // dispose releases the device so that the next controller in the loop can open it.
            waitForTask(controller->dispose());
        }
    }

    void stillIsAnOrientedJpeg()
    {
        Fixture fixture;
        auto service = fixture.pictures({palette[2]});
        auto controller = Fixture::open(*service);
        const QString path = waitForTask(controller->takePicture());
        QVERIFY(!controller->value().isTakingPicture);
        // Stills are written inside the service's output directory, which the fault tests later
        // check for leftovers.
        QVERIFY(path.startsWith(service->outputDirectory()));

        QImageReader raw(path);
        raw.setAutoTransform(false);
        QCOMPARE(raw.format(), QByteArray("jpeg"));
        // The JPEG keeps the 1280x720 sensor pixels with an EXIF 90-degree tag, which a viewer
        // applies to show 720x1280.
        QCOMPARE(raw.transformation(), QImageIOHandler::TransformationRotate90);
        QCOMPARE(raw.size(), QSize(1280, 720));
        QImageReader viewer(path);
        viewer.setAutoTransform(true);
        const QImage shown = viewer.read();
        QCOMPARE(shown.size(), uprightSize);
        QCOMPARE(paletteIndex(shown), 2);
        QVERIFY(markedTopLeft(shown));
    }

    // The recording holds every picture shown while it ran, in order, upright.
    void recordingHoldsTheFramesShown()
    {
        Fixture fixture;
        auto service = fixture.pictures();
        auto controller = Fixture::open(*service);
        waitForTask(controller->prepareForVideoRecording());
        waitForTask(controller->startVideoRecording());
        QVERIFY(controller->value().isRecordingVideo);
        constexpr int shown = 14;
        // Fourteen periods show pictures 1 to 14 of the six-picture loop, since picture 0 was
        // already shown at opening.
        fixture.clock.advance(framePeriod * shown);
        // Encoding and finishing the file can take a while, so the wait is raised to 20000 ms.
        const QString path = waitForTask(controller->stopVideoRecording(), 20000);
        QVERIFY(!controller->value().isRecordingVideo);
        QVERIFY(path.endsWith(QStringLiteral(".mp4")));

        const auto reader = VideoCodecsPlugin::load().openDecoder(path);
        QCOMPARE(reader->size(), uprightSize);
        QCOMPARE(qRound(reader->frameRate()), 30);
        QList<int> decoded;
        while (auto picture = reader->next()) {
            decoded << paletteIndex(*picture);
            QVERIFY(markedTopLeft(*picture));
        }
        QList<int> expected;
        // The expected indices are i % 6 for i = 1 to 14, that is 1, 2, 3, 4, 5, 0, 1, 2 and so
        // on.
        for (int i = 1; i <= shown; ++i)
            expected << i % palette.size();
        QCOMPARE(decoded, expected);
    }

    // A killed app's stills stay until the module starts again, in a folder of the name the start
    // looks for.
    void killedRunsStillIsRemovedAtStart()
    {
        Fixture fixture;
        writePictures(fixture.dir.filePath(QStringLiteral("pictures")), {palette[0]});
        LocalTmpdir temporary;
        // The holder creates a camera folder under a local temporary directory; end() leaves its
        // file in place, as a killed run would.
        FolderHolder killed(temporary.path(), {QStringLiteral("camera"), fixture.dir.filePath(QStringLiteral("pictures"))});
        QVERIFY(!killed.filePath().isEmpty());
        const QFileInfo folder(killed.folder());
        QCOMPARE(folder.absolutePath(), temporary.path());
        // The folder name must match what removeAbandoned looks for: the ekyc-camera- prefix
        // followed by six letters or digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^ekyc-camera-[A-Za-z0-9]{6}$")).match(folder.fileName()).hasMatch(),
                 qPrintable(folder.fileName()));
        killed.end();
        QVERIFY(QFileInfo::exists(killed.filePath()));

        // removeAbandoned must delete the whole folder, not just the file inside it.
        OwnedTemporaryDirectory::removeAbandoned();
        QVERIFY(!QFileInfo::exists(killed.folder()));
    }

    void videoSourceLoops()
    {
        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("source.mp4"));
        {
            // A four-frame 360x640 video at 30 frames a second is written in its own scope, so the
            // writer is released before the service reads the file.
            const auto writer = VideoCodecsPlugin::load().openEncoder(video, {360, 640}, 30);
            for (int i = 0; i < 4; ++i)
                writer->write(marked(palette[i]));
            writer->finish();
        }
        FakeClock clock;
        FileCameraService service({FileCameraService::Kind::Video, video, CameraLensDirection::front, 270});
        const auto cameras = waitForTask(service.availableCameras());
        QCOMPARE(cameras.size(), 1);
        QCOMPARE(cameras[0].lensDirection, CameraLensDirection::front);
        auto controller = service.createController({cameras[0], ResolutionPreset::High, false});
        waitForTask(controller->initialize());
        std::vector<CameraImage> frames;
        waitForTask(controller->startImageStream([&](const CameraImage &frame) { frames.push_back(frame); }));
        clock.advance(framePeriod * 6);
        QList<int> seen;
        for (const CameraImage &frame : frames) {
            const QImage picture = upright(frame, 270);
            QVERIFY(markedTopLeft(picture));
            seen << paletteIndex(picture);
        }
        // Frame 0 is shown at opening, so six periods deliver 1, 2, 3 and then wrap around to 0,
        // 1, 2.
        QCOMPARE(seen, (QList<int>{1, 2, 3, 0, 1, 2}));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        // Each injected fault is paired with the error code its operation must report.
        QTest::newRow("open") << "failOpen" << CameraController::cameraAccessDenied;
        QTest::newRow("busy") << "busy" << CameraController::cameraBusy;
        QTest::newRow("still") << "failStill" << CameraController::captureFailed;
        QTest::newRow("start recording") << "failStartRecording" << CameraController::videoRecordingFailed;
        QTest::newRow("stop recording") << "failStopRecording" << CameraController::videoRecordingFailed;
    }
    // Each fault fails its operation with its code, leaves no file behind and the camera usable.
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        Fixture fixture;
        auto service = fixture.pictures();
        const auto cameras = waitForTask(service->availableCameras());
        auto controller = service->createController({cameras.first(), ResolutionPreset::Low, false});
        FileCameraFaults &faults = service->faults();
        // The lambda arms the fault, prepares whatever state the faulty step needs and returns
        // only that step. The open faults are set before initialize, and the others after a
        // successful one.
        auto run = [&]() -> std::function<void()> {
            if (fault == QLatin1String("failOpen") || fault == QLatin1String("busy")) {
                (fault == QLatin1String("busy") ? faults.busy : faults.failOpen) = true;
                return [&] { waitForTask(controller->initialize()); };
            }
            waitForTask(controller->initialize());
            if (fault == QLatin1String("failStill")) {
                faults.failStill = true;
                return [&] { waitForTask(controller->takePicture()); };
            }
            if (fault == QLatin1String("failStartRecording")) {
                faults.failStartRecording = true;
                return [&] { waitForTask(controller->startVideoRecording()); };
            }
            faults.failStopRecording = true;
            waitForTask(controller->startVideoRecording());
            // Three frames are recorded, so the failing stop has a real recording to finish.
            fixture.clock.advance(framePeriod * 3);
            return [&] { waitForTask(controller->stopVideoRecording()); };
        }();
        QCOMPARE(errorCode(run), code);
        QVERIFY(!controller->value().isTakingPicture);
        QVERIFY(!controller->value().isRecordingVideo);
        // Neither a partial still nor a partial video may remain in the output directory.
        QVERIFY(QDir(service->outputDirectory()).isEmpty());

        // With every fault cleared, the same controller must open again and produce a still that
        // exists on disk.
        faults = {};
        waitForTask(controller->initialize());
        QVERIFY(QFile::exists(waitForTask(controller->takePicture())));
    }

    void noFileFault()
    {
        Fixture fixture;
        auto service = fixture.pictures();
        auto controller = Fixture::open(*service, ResolutionPreset::Low);
        // With noFile set the operations still succeed and return non-empty paths, but no file
        // exists at either one.
        service->faults().noFile = true;
        const QString still = waitForTask(controller->takePicture());
        QVERIFY(!still.isEmpty());
        QVERIFY(!QFile::exists(still));
        waitForTask(controller->startVideoRecording());
        fixture.clock.advance(framePeriod * 3);
        const QString video = waitForTask(controller->stopVideoRecording());
        QVERIFY(!video.isEmpty());
        QVERIFY(!QFile::exists(video));
    }

    // A camera is one device: a second controller cannot open it until the first lets go.
    void openCameraIsBusyForOthers()
    {
        Fixture fixture;
        auto service = fixture.pictures();
        auto first = Fixture::open(*service);
        const auto cameras = waitForTask(service->availableCameras());
        auto second = service->createController({cameras.first(), ResolutionPreset::High, false});
        // While the first controller holds the camera, the second's initialize fails with
        // cameraBusy; after the first disposes, it succeeds.
        QCOMPARE(errorCode([&] { waitForTask(second->initialize()); }), QString::fromLatin1(CameraController::cameraBusy));
        waitForTask(first->dispose());
        waitForTask(second->initialize());
        QVERIFY(second->value().isInitialized);
        second.reset(); // destroying also lets go
        auto third = service->createController({cameras.first(), ResolutionPreset::High, false});
        waitForTask(third->initialize());
    }

    // Switching to a camera in use fails and leaves the controller closed, ready to open its own again.
    void switchToABusyCamera()
    {
        Fixture fixture;
        auto service = fixture.backAndFront();
        const auto cameras = waitForTask(service->availableCameras());
        // Each controller opens its own camera first, so back's switch targets a camera that front
        // is holding.
        auto back = service->createController({cameras[0], ResolutionPreset::High, false});
        auto front = service->createController({cameras[1], ResolutionPreset::High, false});
        waitForTask(back->initialize());
        waitForTask(front->initialize());
        QCOMPARE(errorCode([&] { waitForTask(back->setDescription(cameras[1])); }),
                 QString::fromLatin1(CameraController::cameraBusy));
        QVERIFY(!back->value().isInitialized);
        // The failed switch keeps back's own description, so reopening shows palette[0] again.
        QCOMPARE(back->description().name, cameras[0].name);
        waitForTask(back->initialize());
        QCOMPARE(paletteIndex(back->previewImage()), 0);
    }

    // A screen may leave, and release its camera, from inside the frame handler.
    void handlerMayDestroyTheController()
    {
        Fixture fixture;
        auto service = fixture.pictures();
        auto controller = Fixture::open(*service);
        int frames = 0;
        // The handler destroys its controller during the first frame, yet that frame must stay
        // readable and no later frame may arrive.
        waitForTask(controller->startImageStream([&](const CameraImage &frame) {
            ++frames;
            controller.reset();
            QCOMPARE(frame.width, 1280); // still readable after its camera went
        }));
        fixture.clock.advance(framePeriod * 3);
        // Three periods pass but only one frame is counted, because the controller is gone after
        // it.
        QCOMPARE(frames, 1);
        QVERIFY(!controller);
    }

    void misuseIsReported()
    {
        Fixture fixture;
        auto service = fixture.pictures();
        const auto cameras = waitForTask(service->availableCameras());
        auto controller = service->createController({cameras.first(), ResolutionPreset::Low, false});
        // Before initialize, each operation that needs the device fails with uninitialized.
        const QString uninitialized = QString::fromLatin1(CameraController::uninitialized);
        QCOMPARE(errorCode([&] { waitForTask(controller->takePicture()); }), uninitialized);
        QCOMPARE(errorCode([&] { waitForTask(controller->startImageStream({})); }), uninitialized);
        QCOMPARE(errorCode([&] { waitForTask(controller->startVideoRecording()); }), uninitialized);

        waitForTask(controller->initialize());
        // Stopping a recording or stream that was never started is refused, each with its own
        // code.
        QCOMPARE(errorCode([&] { waitForTask(controller->stopVideoRecording()); }),
                 QString::fromLatin1(CameraController::noVideoRecording));
        QCOMPARE(errorCode([&] { waitForTask(controller->stopImageStream()); }),
                 QString::fromLatin1(CameraController::imageStreamFailed));
        waitForTask(controller->startVideoRecording());
        // While recording, a second start and a switch, even to the same camera, are refused with
        // videoRecordingFailed.
        QCOMPARE(errorCode([&] { waitForTask(controller->startVideoRecording()); }),
                 QString::fromLatin1(CameraController::videoRecordingFailed));
        QCOMPARE(errorCode([&] { waitForTask(controller->setDescription(cameras.first())); }),
                 QString::fromLatin1(CameraController::videoRecordingFailed));

        // Disposing drops the unfinished recording and ends every later operation.
        int changes = 0;
        // Counting valueChanged shows that dispose publishes the closed state to listeners.
        connect(controller.get(), &CameraController::valueChanged, this, [&] { ++changes; });
        waitForTask(controller->dispose());
        QVERIFY(changes > 0);
        QVERIFY(!controller->value().isInitialized);
        QVERIFY(!controller->value().isRecordingVideo);
        // The unfinished recording's file must be gone after dispose.
        QVERIFY(QDir(service->outputDirectory()).isEmpty());
        // A second dispose is accepted without error, while initialize stays refused with
        // disposed.
        waitForTask(controller->dispose());
        QCOMPARE(errorCode([&] { waitForTask(controller->initialize()); }),
                 QString::fromLatin1(CameraController::disposed));
        // No timer may remain scheduled on the fake clock once the controller is disposed of.
        QCOMPARE(fixture.clock.pendingCount(), 0);
    }
};

QTEST_MAIN(TestFileCameraService)
#include "tst_filecameraservice.moc"
