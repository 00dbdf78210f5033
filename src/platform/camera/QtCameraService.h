#pragma once

#include "platform/OwnedTemporaryDirectory.h"
#include "platform/camera/CameraServicePlugin.h"

#include <QObject>

#include <memory>

namespace ekyc {

// The machine's cameras through Qt Multimedia. Desktop cameras deliver upright pictures, so they
// are listed with sensor orientation 0.
class QtCameraService : public CameraService
{
public:
    QtCameraService();

    QCoro::Task<QList<CameraDescription>> availableCameras() override;
    std::unique_ptr<CameraController> createController(const CameraControllerSettings &settings) override;

private:
    // Stills and recordings; private to this process, kept while any controller lives.
    std::shared_ptr<OwnedTemporaryDirectory> output_;
};

// The plugin's root object.
class QtCameraPlugin final : public QObject, public CameraServicePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID EKYC_CAMERA_SERVICE_PLUGIN_IID)
    Q_INTERFACES(ekyc::CameraServicePlugin)
public:
    std::unique_ptr<CameraService> createService() override { return std::make_unique<QtCameraService>(); }
};

} // namespace ekyc
