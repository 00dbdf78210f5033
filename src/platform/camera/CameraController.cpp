#include "platform/camera/CameraController.h"

#include "platform/Console.h"
#include "platform/camera/CameraService.h"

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

QCoro::Task<> CameraController::prepareForVideoRecording()
{
    requireOpen();
    co_return;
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
