/*
 * A camera controller that plays pictures or a video from files, paced by a timer at the service's
 * frame rate. openDevice claims a camera name in the state it shares with the service, which also
 * carries faults to inject, and opens a frame source for the next scene. Each tick shows the next
 * frame, feeds any recording and, while streaming, delivers the frame in sensor orientation.
 * release undoes all of it and frees the name.
 */
#include "platform/camera/FileCameraController.h"

#include "platform/FireAndForget.h"
#include "platform/camera/CameraFrames.h"
#include "platform/camera/FileCameraState.h"
#include "platform/camera/FrameSource.h"
#include "platform/camera/VideoRecorder.h"

#include <QFile>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace ekyc {

FileCameraController::FileCameraController(CameraControllerSettings settings,
                                           std::shared_ptr<FileCameraService::State> state)
    : CameraController(std::move(settings))
    , state_(std::move(state))
{
    // E.g. 30 fps gives 33 ms; above 1000 fps the integer division gives 0, which is raised to 1
    // ms.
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
    // A sensor turned 90 or 270 degrees swaps the sides, e.g. 1280x720 becomes 720x1280.
    return description().sensorOrientation % 180 ? sensor.transposed() : sensor;
}

QCoro::Task<QSize> FileCameraController::openDevice()
{
    const QString name = description().name;
    const FileCameraFaults &faults = state_->faults;
    // The checks run in order: an injected permission failure, an unknown name, then busy by fault
    // or by another controller sharing this state.
    if (faults.failOpen)
        fail(cameraAccessDenied, QStringLiteral("Camera access permission was denied."));
    auto *camera = state_->find(name);
    if (!camera)
        fail(cameraNotFound, QStringLiteral("No camera named ") + name);
    if (faults.busy || state_->inUse.contains(name))
        fail(cameraBusy, QStringLiteral("The camera is in use by another controller."));

    setSettingsDescription(camera->description);
    const QString scene = state_->nextScene(*camera);
    try {
        source_ = state_->options.kind == FileCameraService::Kind::Video ? FrameSource::video(scene, uprightSize())
                                                                          : FrameSource::pictures(scene, uprightSize());
    } catch (const std::runtime_error &error) {
        // A scene that cannot be opened is reported as cameraNotFound.
        fail(cameraNotFound, QString::fromUtf8(error.what()));
    }
    // The name is claimed only once the source has opened, and release frees it again.
    state_->inUse.insert(name);
    claimed_ = name;
    // The size returned is the sensor's, not the upright one.
    co_return presetResolution(resolutionPreset());
}

void FileCameraController::startFrames()
{
    // The first frame shows at once rather than one interval later.
    showNextFrame();
    timer_.start();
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

void FileCameraController::showNextFrame()
{
    if (!source_)
        return;
    try {
        picture_ = source_->next();
    } catch (const std::exception &error) {
        // This runs from the timer, so a source error stops the frames and goes into the value
        // instead of propagating.
        timer_.stop();
        updateValue([&](CameraValue &v) { v.errorDescription = QString::fromUtf8(error.what()); });
        return;
    }
    setPreviewImage(picture_);
    if (recorder_)
        recorder_->add(picture_);
    if (isStreaming()) {
        // Streamed frames are in sensor orientation, as a device's are; reusing frame_ refills its
        // plane memory when no delivered copy still shares it.
        CameraFrames::toCameraImage(CameraFrames::toSensor(picture_, description().sensorOrientation),
                                    state_->frameFormat(), frame_);
        deliverFrame(frame_); // last: the handler may destroy this controller
    }
}

QCoro::Task<QString> FileCameraController::capturePicture()
{
    if (state_->faults.failStill)
        fail(captureFailed, QStringLiteral("The still photo could not be taken."));
    const bool noFile = state_->faults.noFile;
    const QString path = state_->newFilePath(QStringLiteral("CAP"), QStringLiteral(".jpg"));
    const int orientation = description().sensorOrientation;
    const QImage sensor = CameraFrames::toSensor(picture_, orientation);

    // The worker gets copies of the picture, orientation and path, so picture_ may change while it
    // writes; its errors come back as text and become captureFailed here.
    auto writing = QtConcurrent::run([sensor, orientation, path]() -> QString {
        try {
            CameraFrames::writeJpeg(sensor, orientation, path);
            return {};
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    });
    const QString error = co_await writing;
    if (!error.isEmpty())
        fail(captureFailed, error);
    // With the noFile fault the file is written and then removed, so the caller gets a path to
    // nothing.
    if (noFile)
        QFile::remove(path);
    co_return path;
}

QCoro::Task<> FileCameraController::startRecording()
{
    if (state_->faults.failStartRecording)
        fail(videoRecordingFailed, QStringLiteral("The video recording could not be started."));
    const QString path = state_->newFilePath(QStringLiteral("REC"), QStringLiteral(".mp4"));
    try {
        recorder_ = std::make_unique<VideoRecorder>(path, uprightSize(), state_->options.framesPerSecond);
    } catch (const std::exception &error) {
        // A recorder that fails to start leaves no file behind.
        QFile::remove(path);
        fail(videoRecordingFailed, QString::fromUtf8(error.what()));
    }
    co_return;
}

QCoro::Task<QString> FileCameraController::finishRecording()
{
    std::unique_ptr<VideoRecorder> recorder = std::move(recorder_); // no more frames go in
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
    // A failure while finishing removes the file and is reported as videoRecordingFailed.
    if (!error.isEmpty()) {
        QFile::remove(path);
        fail(videoRecordingFailed, error);
    }
    if (noFile)
        QFile::remove(path);
    co_return path;
}

} // namespace ekyc
