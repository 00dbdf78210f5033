#pragma once

#include "platform/camera/CameraController.h"
#include "platform/camera/CameraControllerSettings.h"
#include "platform/camera/CameraDescription.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

namespace ekyc {

// The camera service's own error, as "CameraException(code, description)".
class CameraException : public std::runtime_error
{
public:
    CameraException(const QString &code, const QString &description)
        : std::runtime_error(QStringLiteral("CameraException(%1, %2)").arg(code, description).toStdString())
        , code(code)
        , description(description)
    {
    }

    QString code;
    QString description;
};

// The device's cameras. Implementations: Qt Multimedia on a device, a file-fed one for tests and the
// demo.
class CameraService
{
public:
    virtual ~CameraService() = default;

    // Throws CameraException when the service cannot list them.
    virtual QCoro::Task<QList<CameraDescription>> availableCameras() = 0;

    // A new controller for one of the listed cameras, not yet initialised (see
    // AppConfig::getCameraController for the settings the screens use). Throws CameraException when
    // the service cannot make one.
    virtual std::unique_ptr<CameraController> createController(const CameraControllerSettings &settings) = 0;
};

} // namespace ekyc
