#pragma once

#include "core/ModuleRoutes.h"
#include "core/RootHolders.h"
#include "core/Settings.h"
#include "platform/camera/CameraDescription.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <optional>

namespace ekyc {

class AppShell;
class CameraService;

// The module's entry: what a host calls when it starts the module.
class Module
{
public:
    struct Options
    {
        // Lists the device cameras and opens them; none means a device without cameras. Must outlive
        // the module.
        CameraService *cameraService = nullptr;
        // Replaces the built-in bank addresses.
        std::optional<Settings> settings;
        // The pages and root holders of the layers above the core.
        ModuleRoutes routes;
        RootHolders holders;
    };

    // Lists the cameras once, registers the root holders and the routes, and returns the module's
    // root widget showing the splash screen ("/"), for the host to embed; after its first frame, a
    // worker thread removes the temporary folders a killed run of the module or its cameras left
    // behind. A camera service failing with its own exception is printed and leaves the camera list
    // empty; any other error ends the start.
    static QCoro::Task<AppShell *> main(Options options);

    // The device cameras as listed at start.
    static const QList<CameraDescription> &cameras() { return cameras_; }
    // The service the module was started with, which makes the camera controllers; nullptr when none.
    static CameraService *cameraService() { return cameraService_; }

private:
    static inline QList<CameraDescription> cameras_;
    static inline CameraService *cameraService_ = nullptr;
};

} // namespace ekyc
