#include "platform/camera/CameraController.h"

#include "platform/Console.h"
#include "platform/camera/CameraService.h"

#include <QPointer>

#include <exception>

namespace ekyc {

QSize presetResolution(ResolutionPreset preset)
{
    switch (preset) {
    case ResolutionPreset::Low: return {320, 240};
    case ResolutionPreset::Medium: return {720, 480};
    case ResolutionPreset::High: return {1280, 720};
    case ResolutionPreset::VeryHigh: return {1920, 1080};
    case ResolutionPreset::UltraHigh:
    case ResolutionPreset::Max: return {3840, 2160};
    }
    return {1280, 720};
}

CameraController::CameraController(CameraControllerSettings settings, QObject *parent)
    : QObject(parent)
    , settings_(std::move(settings))
{
}

CameraController::~CameraController() = default;

void CameraController::setValue(const CameraValue &value)
{
    value_ = value;
    emit valueChanged();
}

void CameraController::updateValue(const std::function<void(CameraValue &)> &change)
{
    CameraValue next = value_;
    change(next);
    setValue(next);
}

void CameraController::setPreviewImage(const QImage &upright)
{
    const bool front = description().lensDirection == CameraLensDirection::front;
    previewImage_ = front ? upright.mirrored(true, false) : upright;
    emit previewImageChanged();
}

void CameraController::fail(const char *code, const QString &description)
{
    throw CameraException(QString::fromLatin1(code), description);
}

void CameraController::requireNotDisposed() const
{
    if (disposed_)
        fail(disposed, QStringLiteral("This camera controller was disposed of."));
}

void CameraController::requireOpen() const
{
    requireNotDisposed();
    if (!value().isInitialized)
        fail(uninitialized, QStringLiteral("The camera controller is not initialised."));
}

void CameraController::deliverFrame(const CameraImage &frame)
{
    const ImageHandler handler = imageHandler_;
    const CameraImage shared = frame; // keeps the planes until the handler returns
    try {
        handler(shared);
    } catch (const std::exception &error) {
        Console::print(QStringLiteral("Camera frame handler failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> CameraController::startImageStream(ImageHandler onAvailable)
{
    requireOpen();
    if (value().isStreamingImages)
        fail(imageStreamFailed, QStringLiteral("A camera has started streaming images."));
    imageHandler_ = std::move(onAvailable);
    updateValue([](CameraValue &v) { v.isStreamingImages = true; });
    co_return;
}

QCoro::Task<> CameraController::stopImageStream()
{
    requireOpen();
    if (!value().isStreamingImages)
        fail(imageStreamFailed, QStringLiteral("No camera is streaming images."));
    imageHandler_ = nullptr;
    updateValue([](CameraValue &v) { v.isStreamingImages = false; });
    co_return;
}

namespace {

// Awaits a device's step; once it has ended, however it ended, `ended` runs unless `owner` went
// meanwhile. The result or the failure then goes on.
QCoro::Task<QString> awaitStep(QPointer<QObject> owner, QCoro::Task<QString> step, std::function<void()> ended)
{
    std::exception_ptr failure;
    QString result;
    try {
        result = co_await std::move(step);
    } catch (...) {
        failure = std::current_exception();
    }
    if (owner)
        ended();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace

QCoro::Task<> CameraController::open(std::function<void(const CameraException &)> failed)
{
    QPointer<CameraController> self(this);
    QSize previewSize;
    try {
        auto opening = openDevice();
        previewSize = co_await std::move(opening);
    } catch (const CameraException &error) {
        if (self)
            failed(error);
        throw;
    }
    if (!self)
        co_return;
    updateValue([&](CameraValue &v) {
        v.isInitialized = true;
        v.previewSize = previewSize;
        v.errorDescription.reset();
    });
    startFrames();
}

QCoro::Task<> CameraController::initialize()
{
    requireNotDisposed();
    if (value().isInitialized)
        co_return;
    auto opening = open([this](const CameraException &error) {
        updateValue([&](CameraValue &v) { v.errorDescription = error.description; });
    });
    co_await std::move(opening);
}

QCoro::Task<> CameraController::setDescription(const CameraDescription &description)
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("Cannot switch cameras while recording."));
    const ImageHandler handler = imageHandler_;
    const CameraDescription previous = settings_.description;
    release();
    imageHandler_ = handler; // the stream goes on with the other camera's frames
    settings_.description = description;
    updateValue([](CameraValue &v) { v.isInitialized = false; });
    auto opening = open([this, previous](const CameraException &) {
        settings_.description = previous;
        imageHandler_ = nullptr;
        updateValue([](CameraValue &v) { v.isStreamingImages = false; });
    });
    co_await std::move(opening);
}

QCoro::Task<QString> CameraController::takePicture()
{
    requireOpen();
    if (value().isTakingPicture)
        fail(captureFailed, QStringLiteral("Previous capture has not returned yet."));
    updateValue([](CameraValue &v) { v.isTakingPicture = true; });
    auto capturing = awaitStep(this, capturePicture(), [this] {
        updateValue([](CameraValue &v) { v.isTakingPicture = false; });
    });
    co_return co_await std::move(capturing);
}

QCoro::Task<> CameraController::prepareForVideoRecording()
{
    requireOpen();
    co_return;
}

QCoro::Task<> CameraController::startVideoRecording()
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("A video recording is already started."));
    QPointer<CameraController> self(this);
    auto starting = startRecording();
    co_await std::move(starting);
    if (self)
        updateValue([](CameraValue &v) { v.isRecordingVideo = true; });
}

QCoro::Task<QString> CameraController::stopVideoRecording()
{
    requireOpen();
    if (!value().isRecordingVideo || finishingRecording_)
        fail(noVideoRecording, QStringLiteral("The video is not recording."));
    finishingRecording_ = true;
    auto finishing = awaitStep(this, finishRecording(), [this] {
        finishingRecording_ = false;
        updateValue([](CameraValue &v) { v.isRecordingVideo = false; });
    });
    co_return co_await std::move(finishing);
}

QCoro::Task<> CameraController::dispose()
{
    if (disposed_)
        co_return;
    disposed_ = true;
    release();
    setValue({});
    co_return;
}

} // namespace ekyc
