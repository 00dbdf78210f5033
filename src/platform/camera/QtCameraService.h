#pragma once

#include "platform/camera/CameraService.h"

#include <QTemporaryDir>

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
    std::shared_ptr<QTemporaryDir> output_;
};

} // namespace ekyc
