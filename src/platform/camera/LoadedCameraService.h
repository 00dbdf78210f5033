#pragma once

#include "platform/camera/CameraService.h"

namespace ekyc {

// A camera service from a camera plugin, loaded when a camera is first asked for (the list, or a
// controller). A missing plugin is the service's own failure: a CameraException saying why, and the
// console says so too.
class LoadedCameraService final : public CameraService
{
public:
    static inline const QString qtPluginName = QStringLiteral("ekyc_camera_qt");

    explicit LoadedCameraService(QString pluginName = qtPluginName);
    ~LoadedCameraService() override;

    QCoro::Task<QList<CameraDescription>> availableCameras() override;
    std::unique_ptr<CameraController> createController(const CameraControllerSettings &settings) override;

private:
    CameraService &service();

    QString pluginName_;
    std::unique_ptr<CameraService> service_;
};

} // namespace ekyc
