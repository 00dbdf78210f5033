#include "platform/camera/CameraController.h"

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

void CameraController::setPreviewImage(const QImage &image)
{
    previewImage_ = image;
    emit previewImageChanged();
}

} // namespace ekyc
