#include "platform/camera/CameraController.h"

#include "platform/Console.h"
#include "platform/camera/CameraService.h"

#include <QPointer>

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

void CameraController::opened(QSize previewSize)
{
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
    QPointer<CameraController> self(this);
    QSize previewSize;
    try {
        auto opening = openDevice();
        previewSize = co_await std::move(opening);
    } catch (const CameraException &error) {
        if (self)
            updateValue([&](CameraValue &v) { v.errorDescription = error.description; });
        throw;
    }
    if (self)
        opened(previewSize);
}

QCoro::Task<> CameraController::setDescription(const CameraDescription &description)
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("Cannot switch cameras while recording."));
    ImageHandler handler = std::exchange(imageHandler_, nullptr); // kept out while the device is swapped
    const CameraDescription previous = settings_.description;
    release();
    settings_.description = description;
    updateValue([](CameraValue &v) { v.isInitialized = false; });
    QPointer<CameraController> self(this);
    QSize previewSize;
    try {
        auto opening = openDevice();
        previewSize = co_await std::move(opening);
    } catch (const CameraException &) {
        if (self) {
            settings_.description = previous;
            updateValue([](CameraValue &v) { v.isStreamingImages = false; });
        }
        throw;
    }
    if (!self)
        co_return;
    imageHandler_ = std::move(handler);
    opened(previewSize);
}

QCoro::Task<QString> CameraController::takePicture()
{
    requireOpen();
    if (value().isTakingPicture)
        fail(captureFailed, QStringLiteral("Previous capture has not returned yet."));
    updateValue([](CameraValue &v) { v.isTakingPicture = true; });
    QPointer<CameraController> self(this);
    QString path;
    try {
        auto capturing = capturePicture();
        path = co_await std::move(capturing);
    } catch (...) {
        if (self)
            updateValue([](CameraValue &v) { v.isTakingPicture = false; });
        throw;
    }
    if (self)
        updateValue([](CameraValue &v) { v.isTakingPicture = false; });
    co_return path;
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
    QPointer<CameraController> self(this);
    QString path;
    try {
        auto finishing = finishRecording();
        path = co_await std::move(finishing);
    } catch (...) {
        if (self)
            stoppedRecording();
        throw;
    }
    if (self)
        stoppedRecording();
    co_return path;
}

void CameraController::stoppedRecording()
{
    finishingRecording_ = false;
    updateValue([](CameraValue &v) { v.isRecordingVideo = false; });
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
