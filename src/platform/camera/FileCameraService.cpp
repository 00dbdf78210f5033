/*
 * Lists the cameras of a pictures folder or a video file and hands every controller one shared
 * State, which holds the options, faults, output folder, camera list and file counter. listCameras
 * fills the camera list on its first successful call and later calls reuse it; find and
 * availableCameras both go through it. nextScene turns each opening of a camera into the next
 * scene folder, and newFilePath numbers output files with one counter for the whole service.
 * fromChoice parses a "files:" or "video:" choice into Options, and the constructor checks the
 * frame rate and the output folder before it stores them.
 */
#include "platform/camera/FileCameraService.h"

#include "platform/Platform.h"
#include "platform/camera/FileCameraController.h"
#include "platform/camera/FileCameraState.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace ekyc {

namespace {

// Takes readable subfolders only, without "." and "..", sorted with numeric collation so "scene2"
// comes before "scene10"; the same order is used for lens folders and for scenes.
QStringList sortedSubfolders(const QString &path)
{
    QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

// "back", "front-270", "external-0": the lens and, optionally, the sensor orientation.
std::optional<CameraDescription> cameraOfFolder(const QString &name)
{
    // Case sensitive, so "Back" or "front-45" is not a camera, and the optional suffix must be one
    // of the four right angles.
    static const QRegularExpression pattern(QStringLiteral("^(back|front|external)(?:-(0|90|180|270))?$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // Orientation defaults: external 0, back 90, front 270; a suffix overrides them, so "back-0"
    // gives back with 0 and "front" gives front with 270.
    CameraDescription description{name, CameraLensDirection::external, 0};
    if (match.captured(1) == QLatin1String("back")) {
        description.lensDirection = CameraLensDirection::back;
        description.sensorOrientation = 90;
    } else if (match.captured(1) == QLatin1String("front")) {
        description.lensDirection = CameraLensDirection::front;
        description.sensorOrientation = 270;
    }
    // Group 2 is captured only when the "-N" suffix is present.
    if (match.hasCaptured(2))
        description.sensorOrientation = match.captured(2).toInt();
    return description;
}

} // namespace

const QList<FileCameraService::State::Camera> &FileCameraService::State::listCameras()
{
    // A throw below leaves the list empty, so the next call reads the source again.
    if (!cameras.isEmpty())
        return cameras;
    const QFileInfo source(options.source);
    if (options.kind == Kind::Video) {
        if (!source.isFile())
            throw CameraException(CameraController::cameraNotFound, QStringLiteral("No video file ") + options.source);
        // A video source is one camera named "video" with the options' lens and orientation, its
        // absolute file path and no scenes.
        cameras.append({{QStringLiteral("video"), options.lensDirection, options.sensorOrientation},
                        source.absoluteFilePath(), {}, 0});
        return cameras;
    }
    if (!source.isDir())
        throw CameraException(CameraController::cameraNotFound, QStringLiteral("No picture folder ") + options.source);

    const QDir root(source.absoluteFilePath());
    // Subfolders that are not lens names are skipped here; each camera's own subfolders become its
    // scenes.
    for (const QString &name : sortedSubfolders(root.path())) {
        if (auto description = cameraOfFolder(name))
            cameras.append({*description, root.filePath(name), sortedSubfolders(root.filePath(name)), 0});
    }
    // Backs first: the card screens open the first camera of the list.
    const auto rank = [](const Camera &camera) {
        switch (camera.description.lensDirection) {
        case CameraLensDirection::back: return 0;
        case CameraLensDirection::front: return 1;
        case CameraLensDirection::external: return 2;
        }
        // A value outside the three enumerators ranks with external.
        return 2;
    };
    // The stable sort keeps the numeric folder order among cameras of the same lens.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [&](const Camera &a, const Camera &b) { return rank(a) < rank(b); });
    // With no lens folders the root is one camera named "pictures", and any subfolders it has
    // become its scenes.
    if (cameras.isEmpty())
        cameras.append({{QStringLiteral("pictures"), options.lensDirection, options.sensorOrientation},
                        root.path(), sortedSubfolders(root.path()), 0});
    return cameras;
}

FileCameraService::State::Camera *FileCameraService::State::find(const QString &name)
{
    // Fills the list first, so this may throw CameraException; the result points into `cameras`.
    listCameras();
    for (Camera &camera : cameras) {
        if (camera.description.name == name)
            return &camera;
    }
    return nullptr;
}

QString FileCameraService::State::nextScene(Camera &camera)
{
    // Without scenes every opening shows the camera's own folder.
    if (camera.scenes.isEmpty())
        return camera.path;
    // The counter advances on each call and wraps by the scene count: with scenes "a" and "b",
    // openings 0, 1, 2 show a, b, a.
    const QString scene = camera.scenes[camera.openings++ % camera.scenes.size()];
    return QDir(camera.path).filePath(scene);
}

QString FileCameraService::State::newFilePath(const QString &prefix, const QString &suffix)
{
    // Pre-increment starts numbering at 1, so newFilePath("P", ".jpg") gives "P1.jpg", then
    // "P2.jpg", across all controllers of the service.
    return output.filePath(prefix + QString::number(++filesMade) + suffix);
}

ImageFormatGroup FileCameraService::State::frameFormat() const
{
    if (options.format != ImageFormatGroup::unknown)
        return options.format;
    // With no format set, iOS gets BGRA 8888 and every other platform YUV 4:2:0.
    return Platform::isIOS() ? ImageFormatGroup::bgra8888 : ImageFormatGroup::yuv420;
}

FileCameraService::FileCameraService(Options options)
    : state_(std::make_shared<State>())
{
    // A zero or negative rate is rejected before anything is stored; the output folder already
    // exists or failed when State was built.
    if (options.framesPerSecond <= 0)
        throw std::invalid_argument("the file camera needs a positive frame rate");
    if (!state_->output.isValid())
        throw std::runtime_error("cannot create the camera's folder: " + state_->output.errorString().toStdString());
    state_->options = std::move(options);
}

FileCameraService::~FileCameraService() = default;

QCoro::Task<QList<CameraDescription>> FileCameraService::availableCameras()
{
    QList<CameraDescription> descriptions;
    // A missing source throws CameraException from listCameras.
    for (const State::Camera &camera : state_->listCameras())
        descriptions.append(camera.description);
    co_return descriptions;
}

std::unique_ptr<CameraController> FileCameraService::createController(const CameraControllerSettings &settings)
{
    // Each controller gets the same State, so faults, the busy set and the file counter are
    // shared, and the State lives as long as its last holder.
    return std::make_unique<FileCameraController>(settings, state_);
}

FileCameraFaults &FileCameraService::faults()
{
    return state_->faults;
}

std::unique_ptr<FileCameraService> FileCameraService::fromChoice(const QString &choice)
{
    // Only the first colon splits: "files:C:/pics" gives kind "files" and path "C:/pics". Without
    // a colon the path is empty and the choice is refused.
    const qsizetype colon = choice.indexOf(QLatin1Char(':'));
    const QString kind = choice.left(colon);
    const QString path = colon < 0 ? QString() : choice.mid(colon + 1);
    if (path.isEmpty() || (kind != QLatin1String("files") && kind != QLatin1String("video")))
        return nullptr;
    Options options;
    options.kind = kind == QLatin1String("files") ? Kind::Pictures : Kind::Video;
    options.source = path;
    // Other options keep their defaults, so the rate is 30 and pictures are listed as one back
    // camera at 90 when no lens folders exist.
    return std::make_unique<FileCameraService>(options);
}

QString FileCameraService::outputDirectory() const
{
    return state_->output.path();
}

} // namespace ekyc
