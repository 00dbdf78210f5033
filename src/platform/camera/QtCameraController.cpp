/*
 * Drives a Qt Multimedia camera: openDevice finds the device whose id equals the description's
 * name, wires a capture session to a camera, video sink, image capture and recorder, and waits for
 * the camera to turn active. Each device request waits on a DeviceAnswer, settled by Qt's signals,
 * by a 15-second timer, or by release(), which fails every pending answer before it tears the
 * objects down. Sink frames become upright preview images and, while streaming, CameraImage
 * frames. Stills and recordings get numbered names in the shared output folder, from one counter
 * per controller.
 */
#include "platform/camera/QtCameraController.h"

#include "platform/FireAndForget.h"
#include "platform/Platform.h"
#include "platform/camera/CameraFrames.h"
#include "platform/camera/CameraService.h"

#include <QCamera>
#include <QFile>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <QCoro/QCoroFuture>

namespace ekyc {

// Settles once, with an empty text for success or the failure's text. Qt Multimedia answers its
// requests with signals; a backend that never answers fails after a while instead of hanging.
class DeviceAnswer
{
public:
    DeviceAnswer() { promise_.start(); }
    ~DeviceAnswer()
    {
        // Drops the signal connections registered for this answer.
        for (const auto &connection : connections)
            QObject::disconnect(connection);
    }
    void succeed() { settle({}); }
    // An empty text means success, so an empty error text is replaced to keep a failure from
    // reading as success.
    void failWith(const QString &error) { settle(error.isEmpty() ? QStringLiteral("unknown camera error") : error); }
    QFuture<QString> future() { return promise_.future(); }

    QList<QMetaObject::Connection> connections;

private:
    void settle(const QString &result)
    {
        // The first result wins; later signals, the timeout or release() do nothing, since a
        // promise is finished only once.
        if (settled_)
            return;
        settled_ = true;
        promise_.addResult(result);
        promise_.finish();
    }

    QPromise<QString> promise_;
    bool settled_ = false;
};

namespace {

// Settles `outcome` once `recorder` reaches `wanted`, or fails it with its error; `context` receives
// the signals.
void settleOnRecorder(const std::shared_ptr<DeviceAnswer> &outcome, QMediaRecorder *recorder,
                      QMediaRecorder::RecorderState wanted, QObject *context)
{
    // Both lambdas hold `outcome` shared, so it stays alive while the connections exist.
    outcome->connections << QObject::connect(recorder, &QMediaRecorder::recorderStateChanged, context,
                                             [outcome, wanted](QMediaRecorder::RecorderState state) {
                                                 if (state == wanted)
                                                     outcome->succeed();
                                             });
    outcome->connections << QObject::connect(recorder, &QMediaRecorder::errorOccurred, context,
                                             [outcome](QMediaRecorder::Error, const QString &error) {
                                                 outcome->failWith(error);
                                             });
}

QCameraFormat formatFor(const QCameraDevice &device, QSize wanted)
{
    // The smallest format that holds the preset's size, else the largest there is.
    QCameraFormat best;
    qint64 bestArea = -1;
    bool bestHolds = false;
    for (const QCameraFormat &format : device.videoFormats()) {
        const QSize size = format.resolution();
        const qint64 area = qint64(size.width()) * size.height();
        const bool holds = size.width() >= wanted.width() && size.height() >= wanted.height();
        // Example with a wanted size of 1280x720 and formats 640x480, 1920x1080, 1280x720: the
        // first is taken because nothing is chosen yet, 1920x1080 holds and replaces it, and
        // 1280x720 holds with a smaller area and wins. If none holds, the largest area wins; with
        // no formats the result is null.
        const bool better = bestArea < 0 || (holds && !bestHolds) || (holds && bestHolds && area < bestArea)
            || (!holds && !bestHolds && area > bestArea);
        if (better) {
            best = format;
            bestArea = area;
            bestHolds = holds;
        }
    }
    return best;
}

} // namespace

CameraLensDirection QtCameraController::lensOf(const QCameraDevice &device)
{
    switch (device.position()) {
    case QCameraDevice::BackFace: return CameraLensDirection::back;
    case QCameraDevice::FrontFace: return CameraLensDirection::front;
    // An unspecified or unknown position counts as external.
    default: return CameraLensDirection::external;
    }
}

QtCameraController::QtCameraController(CameraControllerSettings settings, std::shared_ptr<OwnedTemporaryDirectory> output)
    : CameraController(std::move(settings))
    , output_(std::move(output))
{
}

QtCameraController::~QtCameraController()
{
    release();
}

std::shared_ptr<DeviceAnswer> QtCameraController::expectAnswer(QObject *from)
{
    auto answer = std::make_shared<DeviceAnswer>();
    // The timer is bound to `from`, so it does not fire once that object is gone. It holds the
    // answer only weakly and fails it after 15000 ms if nothing settled it.
    QTimer::singleShot(15000, from, [weak = std::weak_ptr<DeviceAnswer>(answer)] {
        if (auto alive = weak.lock())
            alive->failWith(QStringLiteral("the camera did not answer"));
    });
    // Expired entries are pruned, so repeated requests do not grow the list.
    std::erase_if(answers_, [](const auto &other) { return other.expired(); });
    answers_.push_back(answer);
    return answer;
}

QCoro::Task<QSize> QtCameraController::openDevice()
{
    QCameraDevice device;
    for (const QCameraDevice &candidate : QMediaDevices::videoInputs()) {
        // Device ids are compared with the description's name; when several match, the last one is
        // used.
        if (QString::fromUtf8(candidate.id()) == description().name)
            device = candidate;
    }
    if (device.isNull())
        fail(cameraNotFound, QStringLiteral("No camera named ") + description().name);

    session_ = std::make_unique<QMediaCaptureSession>();
    camera_ = std::make_unique<QCamera>(device);
    sink_ = std::make_unique<QVideoSink>();
    imageCapture_ = std::make_unique<QImageCapture>();
    recorder_ = std::make_unique<QMediaRecorder>();
    // With a null format, such as a device that lists none, the camera keeps its own format.
    const QCameraFormat format = formatFor(device, presetResolution(resolutionPreset()));
    if (!format.isNull())
        camera_->setCameraFormat(format);
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    session_->setImageCapture(imageCapture_.get());
    session_->setRecorder(recorder_.get());
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this,
            guardedHandler(this, [this](const QVideoFrame &frame) { onFrame(frame); }));

    auto outcome = expectAnswer(camera_.get());
    outcome->connections << connect(camera_.get(), &QCamera::activeChanged, this, [outcome](bool active) {
        if (active)
            outcome->succeed();
    });
    outcome->connections << connect(camera_.get(), &QCamera::errorOccurred, this,
                                    [outcome](QCamera::Error, const QString &error) { outcome->failWith(error); });
    // The QPointer shows whether the controller was destroyed during the wait; then an empty size
    // is returned and no member is touched.
    QPointer<QtCameraController> self(this);
    camera_->start();
    // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<QString> answered = outcome->future();
    // release() during the wait settles this with "The camera was closed."
    const QString error = co_await std::move(answered);
    if (!self)
        co_return {};
    if (!error.isEmpty()) {
        // The half-built session is released before the failure is reported.
        release();
        fail(cameraError, error);
    }
    // Without a chosen format the preset's size is reported, since no resolution is known.
    co_return format.isNull() ? presetResolution(resolutionPreset()) : format.resolution();
}

void QtCameraController::release()
{
    // What the device steps wait on goes now: their waits end here.
    for (const auto &weak : std::exchange(answers_, {})) {
        if (const auto answer = weak.lock())
            answer->failWith(QStringLiteral("The camera was closed."));
    }
    dropImageHandler();
    // An unfinished recording is stopped and its file removed, so only finished recordings stay in
    // the output folder.
    if (recorder_ && recorder_->recorderState() != QMediaRecorder::StoppedState) {
        const QString unfinished = recorder_->actualLocation().toLocalFile();
        recorder_->stop();
        QFile::remove(unfinished);
    }
    if (camera_)
        camera_->stop();
    // The frame connection is cut before teardown, so no frame reaches onFrame while the objects
    // go.
    if (sink_)
        sink_->disconnect(this);
    // The session goes first, before the objects it was set up with.
    session_.reset();
    recorder_.reset();
    imageCapture_.reset();
    sink_.reset();
    camera_.reset();
}

void QtCameraController::onFrame(const QVideoFrame &videoFrame)
{
    if (!videoFrame.isValid())
        return;
    // A frame that cannot become an image is skipped, with no preview and no delivery.
    const QImage picture = videoFrame.toImage();
    if (picture.isNull())
        return;
    // The preview is updated whether or not frames are being streamed.
    setPreviewImage(CameraFrames::toUpright(picture, description().sensorOrientation));
    if (!isStreaming())
        return;
    // The format depends only on the platform: BGRA 8888 on iOS, YUV 4:2:0 elsewhere.
    const auto format = Platform::isIOS() ? ImageFormatGroup::bgra8888 : ImageFormatGroup::yuv420;
    CameraFrames::toCameraImage(picture, format, frame_);
    deliverFrame(frame_); // last: the handler may destroy this controller
}

QCoro::Task<QString> QtCameraController::capturePicture()
{
    // Stills and recordings share the counter: after "CAP1.jpg" the next recording is "REC2.mp4".
    const QString path = output_->filePath(QStringLiteral("CAP%1.jpg").arg(++filesMade_));
    auto outcome = expectAnswer(imageCapture_.get());
    outcome->connections << connect(imageCapture_.get(), &QImageCapture::imageSaved, this,
                                    [outcome](int, const QString &) { outcome->succeed(); });
    outcome->connections << connect(imageCapture_.get(), &QImageCapture::errorOccurred, this,
                                    [outcome](int, QImageCapture::Error, const QString &error) {
                                        outcome->failWith(error);
                                    });
    imageCapture_->setFileFormat(QImageCapture::JPEG);
    // Success waits for imageSaved, so the returned path names a written file.
    imageCapture_->captureToFile(path);
    QFuture<QString> answered = outcome->future();
    const QString error = co_await std::move(answered);
    if (!error.isEmpty())
        fail(captureFailed, error);
    co_return path;
}

QCoro::Task<> QtCameraController::startRecording()
{
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setVideoCodec(QMediaFormat::VideoCodec::H264);
    recorder_->setMediaFormat(format);
    recorder_->setOutputLocation(QUrl::fromLocalFile(output_->filePath(QStringLiteral("REC%1.mp4").arg(++filesMade_))));
    // Without audio, the session's audio input is cleared before recording starts.
    if (!enableAudio())
        session_->setAudioInput(nullptr);

    auto outcome = expectAnswer(recorder_.get());
    settleOnRecorder(outcome, recorder_.get(), QMediaRecorder::RecordingState, this);
    QPointer<QtCameraController> self(this);
    recorder_->record();
    QFuture<QString> answered = outcome->future();
    const QString error = co_await std::move(answered);
    if (!self)
        co_return;
    if (!error.isEmpty()) {
        // release() during the wait resets the recorder, so it may be gone by now.
        if (recorder_)
            recorder_->stop();
        fail(videoRecordingFailed, error);
    }
}

QCoro::Task<QString> QtCameraController::finishRecording()
{
    auto outcome = expectAnswer(recorder_.get());
    settleOnRecorder(outcome, recorder_.get(), QMediaRecorder::StoppedState, this);
    // The location is read before stop(), so a failed stop can still remove the file.
    const QString path = recorder_->actualLocation().toLocalFile();
    recorder_->stop();
    QFuture<QString> answered = outcome->future();
    const QString error = co_await std::move(answered);
    if (!error.isEmpty()) {
        // When stopping fails, the partial file is removed and only the failure is reported.
        QFile::remove(path);
        fail(videoRecordingFailed, error);
    }
    co_return path;
}

} // namespace ekyc
