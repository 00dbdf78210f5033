#include "platform/camera/FileCameraController.h"

#include "platform/FireAndForget.h"
#include "platform/camera/CameraFrames.h"
#include "platform/camera/FileCameraState.h"
#include "platform/camera/FrameSource.h"
#include "platform/camera/VideoRecorder.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace ekyc {

FileCameraController::FileCameraController(CameraControllerSettings settings,
                                           std::shared_ptr<FileCameraService::State> state)
    : CameraController(std::move(settings))
    , state_(std::move(state))
{
    timer_.setInterval(std::max(1, 1000 / state_->options.framesPerSecond));
    connect(&timer_, &Timer::timeout, this, guardedHandler(this, [this] { showNextFrame(); }));
}

FileCameraController::~FileCameraController()
{
    release();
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
    dropImageHandler();
    if (!claimed_.isEmpty()) {
        state_->inUse.remove(claimed_);
        claimed_.clear();
    }
}

QCoro::Task<> FileCameraController::initialize()
{
    requireNotDisposed();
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
    setPreviewImage(picture_);
    if (recorder_)
        recorder_->add(picture_);
    if (isStreaming()) {
        CameraFrames::toCameraImage(CameraFrames::toSensor(picture_, description().sensorOrientation),
                                    state_->frameFormat(), frame_);
        deliverFrame(frame_); // last: the handler may destroy this controller
    }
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
    ImageHandler handler = takeImageHandler();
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
    restoreImageHandler(std::move(handler));
    updateValue([&](CameraValue &v) { v.previewSize = presetResolution(resolutionPreset()); });
    showNextFrame();
    timer_.start();
    co_return;
}

} // namespace ekyc
