/*
 * Puts a camera service from a named plugin behind CameraService, creating it on first use.
 * availableCameras awaits PluginLoader::preload before the first creation; createController
 * creates it at once. When the plugin cannot be loaded, each call throws CameraException, because
 * `service_` stays null.
 */
#include "platform/camera/LoadedCameraService.h"

#include "platform/PluginLoader.h"
#include "platform/camera/CameraServicePlugin.h"

namespace ekyc {

namespace {
const QString what = QStringLiteral("the camera");
}

LoadedCameraService::LoadedCameraService(QString pluginName)
    : pluginName_(std::move(pluginName))
{
}

LoadedCameraService::~LoadedCameraService() = default;

CameraService &LoadedCameraService::service()
{
    if (!service_) {
        // `what` goes with the plugin name to PluginLoader::get.
        auto *plugin = PluginLoader::get<CameraServicePlugin>(pluginName_, what);
        if (!plugin)
            throw CameraException(CameraController::cameraError,
                                  QStringLiteral("The camera library %1 cannot be loaded").arg(pluginName_));
        // Created once; later calls reuse the same service.
        service_ = plugin->createService();
    }
    return *service_;
}

QCoro::Task<QList<CameraDescription>> LoadedCameraService::availableCameras()
{
    if (!service_) {
        // Preloading only happens while no service exists yet, and it is awaited before service()
        // asks PluginLoader::get for the plugin.
        auto loading = PluginLoader::preload(pluginName_);
        co_await std::move(loading);
    }
    // The task is built apart from the co_await, so no temporary sits in the co_await expression.
    auto listing = service().availableCameras();
    co_return co_await std::move(listing);
}

std::unique_ptr<CameraController> LoadedCameraService::createController(const CameraControllerSettings &settings)
{
    return service().createController(settings);
}

} // namespace ekyc
