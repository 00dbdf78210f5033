#include "platform/camera/FileCameraController.h"

#include "platform/Console.h"
#include "platform/camera/CameraFrames.h"
#include "platform/camera/FileCameraState.h"
#include "platform/camera/FrameSource.h"
#include "platform/camera/VideoRecorder.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace ekyc {

namespace {

[[noreturn]] void fail(const char *code, const QString &description)
{
    throw CameraException(QString::fromLatin1(code), description);
}

} // namespace

FileCameraController::FileCameraController(CameraControllerSettings settings,
                                           std::shared_ptr<FileCameraService::State> state)
    : CameraController(std::move(settings))
    , state_(std::move(state))
{
    timer_.setInterval(std::max(1, 1000 / state_->options.framesPerSecond));
    connect(&timer_, &Timer::timeout, this, &FileCameraController::showNextFrame);
}

FileCameraController::~FileCameraController()
{
    release();
}

void FileCameraController::requireOpen() const
{
    if (disposed_)
        fail(disposed, QStringLiteral("This camera controller was disposed of."));
    if (!value().isInitialized)
        fail(uninitialized, QStringLiteral("The camera controller is not initialised."));
}

QSize FileCameraController::uprightSize() const
{
    const QSize sensor = presetResolution(resolutionPreset());
    return description().sensorOrientation % 180 ? sensor.transposed() : sensor;
}

void FileCameraController::open(const CameraDescription &description)
{
    const FileCameraFaults &faults = state_->faults;
    if (faults.failOpen)
        fail(cameraAccessDenied, QStringLiteral("Camera access permission was denied."));
    auto *camera = state_->find(description.name);
    if (!camera)
        fail(cameraNotFound, QStringLiteral("No camera named ") + description.name);
    if (faults.busy || state_->inUse.contains(description.name))
        fail(cameraBusy, QStringLiteral("The camera is in use by another controller."));

    setSettingsDescription(camera->description);
    const QString scene = state_->nextScene(*camera);
    try {
        source_ = state_->options.kind == FileCameraService::Kind::Video ? FrameSource::video(scene, uprightSize())
                                                                          : FrameSource::pictures(scene, uprightSize());
    } catch (const std::runtime_error &error) {
        fail(cameraNotFound, QString::fromUtf8(error.what()));
    }
    state_->inUse.insert(description.name);
    claimed_ = description.name;
}

void FileCameraController::release()
{
    timer_.stop();
    if (recorder_) { // an unfinished recording is dropped with its file
        const QString unfinished = recorder_->path();
        recorder_.reset();
        QFile::remove(unfinished);
    }
    source_.reset();
    onAvailable_ = nullptr;
    if (!claimed_.isEmpty()) {
        state_->inUse.remove(claimed_);
        claimed_.clear();
    }
}

QCoro::Task<> FileCameraController::initialize()
{
    if (disposed_)
        fail(disposed, QStringLiteral("This camera controller was disposed of."));
    if (value().isInitialized)
        co_return;
    try {
        open(description());
    } catch (const CameraException &error) {
        updateValue([&](CameraValue &v) { v.errorDescription = error.description; });
        throw;
    }
    updateValue([&](CameraValue &v) {
        v.isInitialized = true;
        v.previewSize = presetResolution(resolutionPreset());
        v.errorDescription.reset();
    });
    showNextFrame();
    timer_.start();
    co_return;
}

void FileCameraController::showNextFrame()
{
    if (!source_)
        return;
    try {
        picture_ = source_->next();
    } catch (const std::exception &error) {
        timer_.stop();
        updateValue([&](CameraValue &v) { v.errorDescription = QString::fromUtf8(error.what()); });
        return;
    }
    const bool front = description().lensDirection == CameraLensDirection::front;
    // A selfie preview is a mirror; frames, stills and recordings are not.
    setPreviewImage(front ? picture_.mirrored(true, false) : picture_);
    if (recorder_)
        recorder_->add(picture_);
    if (onAvailable_) {
        CameraFrames::toCameraImage(CameraFrames::toSensor(picture_, description().sensorOrientation),
                                    state_->frameFormat(), frame_);
        // The handler is the screen's: its failure must not stop the camera. It may also stop the
        // stream or destroy this controller, so it runs from a copy and nothing is touched after it.
        const ImageHandler handler = onAvailable_;
        const CameraImage frame = frame_; // shares the planes until the handler returns
        try {
            handler(frame);
        } catch (const std::exception &error) {
            Console::print(QStringLiteral("Camera frame handler failed: ") + QString::fromUtf8(error.what()));
        }
    }
}

QCoro::Task<> FileCameraController::startImageStream(ImageHandler onAvailable)
{
    requireOpen();
    if (value().isStreamingImages)
        fail(imageStreamFailed, QStringLiteral("A camera has started streaming images."));
    onAvailable_ = std::move(onAvailable);
    updateValue([](CameraValue &v) { v.isStreamingImages = true; });
    co_return;
}

QCoro::Task<> FileCameraController::stopImageStream()
{
    requireOpen();
    if (!value().isStreamingImages)
        fail(imageStreamFailed, QStringLiteral("No camera is streaming images."));
    onAvailable_ = nullptr;
    updateValue([](CameraValue &v) { v.isStreamingImages = false; });
    co_return;
}

QCoro::Task<QString> FileCameraController::takePicture()
{
    requireOpen();
    if (value().isTakingPicture)
        fail(captureFailed, QStringLiteral("Previous capture has not returned yet."));
    if (state_->faults.failStill)
        fail(captureFailed, QStringLiteral("The still photo could not be taken."));
    const bool noFile = state_->faults.noFile;
    const QString path = state_->newFilePath(QStringLiteral("CAP"), QStringLiteral(".jpg"));
    const int orientation = description().sensorOrientation;
    const QImage sensor = CameraFrames::toSensor(picture_, orientation);

    updateValue([](CameraValue &v) { v.isTakingPicture = true; });
    QPointer<FileCameraController> self(this);
    auto writing = QtConcurrent::run([sensor, orientation, path]() -> QString {
        try {
            CameraFrames::writeJpeg(sensor, orientation, path);
            return {};
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    });
    const QString error = co_await writing;
    if (self)
        updateValue([](CameraValue &v) { v.isTakingPicture = false; });
    if (!error.isEmpty())
        fail(captureFailed, error);
    if (noFile)
        QFile::remove(path);
    co_return path;
}

QCoro::Task<> FileCameraController::prepareForVideoRecording()
{
    requireOpen();
    co_return;
}

QCoro::Task<> FileCameraController::startVideoRecording()
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("A video recording is already started."));
    if (state_->faults.failStartRecording)
        fail(videoRecordingFailed, QStringLiteral("The video recording could not be started."));
    const QString path = state_->newFilePath(QStringLiteral("REC"), QStringLiteral(".mp4"));
    try {
        recorder_ = std::make_unique<VideoRecorder>(path, uprightSize(), state_->options.framesPerSecond);
    } catch (const std::exception &error) {
        QFile::remove(path);
        fail(videoRecordingFailed, QString::fromUtf8(error.what()));
    }
    updateValue([](CameraValue &v) { v.isRecordingVideo = true; });
    co_return;
}

QCoro::Task<QString> FileCameraController::stopVideoRecording()
{
    requireOpen();
    if (!recorder_)
        fail(noVideoRecording, QStringLiteral("The video is not recording."));
    std::unique_ptr<VideoRecorder> recorder = std::move(recorder_);
    updateValue([](CameraValue &v) { v.isRecordingVideo = false; });
    const QString path = recorder->path();
    if (state_->faults.failStopRecording) {
        recorder.reset();
        QFile::remove(path);
        fail(videoRecordingFailed, QStringLiteral("The video recording could not be finished."));
    }
    const bool noFile = state_->faults.noFile;
    QString error;
    try {
        auto finishing = recorder->finish();
        co_await std::move(finishing);
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (!error.isEmpty()) {
        QFile::remove(path);
        fail(videoRecordingFailed, error);
    }
    if (noFile)
        QFile::remove(path);
    co_return path;
}

QCoro::Task<> FileCameraController::setDescription(const CameraDescription &description)
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("Cannot switch cameras while recording."));
    ImageHandler handler = std::move(onAvailable_);
    const CameraDescription previous = this->description();
    release();
    try {
        open(description);
    } catch (const CameraException &) {
        updateValue([](CameraValue &v) {
            v.isInitialized = false;
            v.isStreamingImages = false;
        });
        setSettingsDescription(previous);
        throw;
    }
    onAvailable_ = std::move(handler);
    updateValue([&](CameraValue &v) { v.previewSize = presetResolution(resolutionPreset()); });
    showNextFrame();
    timer_.start();
    co_return;
}

QCoro::Task<> FileCameraController::dispose()
{
    if (disposed_)
        co_return;
    disposed_ = true;
    release();
    setValue({});
    co_return;
}

} // namespace ekyc
