#pragma once

#include "platform/camera/CameraService.h"

#include <QtPlugin>

#include <memory>

namespace ekyc {

// What a camera plugin gives: the service of the camera stack it links.
class CameraServicePlugin
{
public:
    virtual ~CameraServicePlugin() = default;
    virtual std::unique_ptr<CameraService> createService() = 0;
};

} // namespace ekyc

#define EKYC_CAMERA_SERVICE_PLUGIN_IID "ekyc.CameraServicePlugin/1"
Q_DECLARE_INTERFACE(ekyc::CameraServicePlugin, EKYC_CAMERA_SERVICE_PLUGIN_IID)
