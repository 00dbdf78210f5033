/*
 * Lists the machine's video inputs and builds Qt Multimedia controllers for them, all sharing one
 * temporary output directory made when the service is built. createController throws a
 * CameraException when that directory is not valid, so no controller is built without a usable
 * folder for its stills and recordings.
 */
#include "platform/camera/QtCameraService.h"

#include "platform/camera/QtCameraController.h"

#include <QMediaDevices>

namespace ekyc {

QtCameraService::QtCameraService()
    : output_(std::make_shared<OwnedTemporaryDirectory>(OwnedTemporaryDirectory::Kind::Camera))
{
}

QCoro::Task<QList<CameraDescription>> QtCameraService::availableCameras()
{
    QList<CameraDescription> cameras;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        cameras.append({QString::fromUtf8(device.id()), QtCameraController::lensOf(device), 0});
    co_return cameras;
}

std::unique_ptr<CameraController> QtCameraService::createController(const CameraControllerSettings &settings)
{
    if (!output_->isValid())
        throw CameraException(CameraController::cameraError,
                              QStringLiteral("No folder for the camera's files: ") + output_->errorString());
    return std::make_unique<QtCameraController>(settings, output_);
}

} // namespace ekyc
