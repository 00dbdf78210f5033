#include "module/ModuleEntry.h"

#include "api/HttpClient.h"
#include "capture/CaptureLayer.h"
#include "components/Fonts.h"
#include "flow/FlowLayer.h"
#include "platform/AppShell.h"
#include "platform/AssetDirectory.h"
#include "platform/camera/LoadedCameraService.h"
#include "platform/web/WebViewLoader.h"

#include <stdexcept>

namespace ekyc {

QCoro::Task<AppShell *> startModule(Module::Options options)
{
    // The splash screen draws no text: the fonts (fontconfig's start-up the largest part) are loaded
    // after its first frame, or before the first page that needs them if that comes sooner.
    options.routes.setBeforePages([] { Fonts::registerAll(); });
    addFlowLayer(options);
    addCaptureLayer(options);
    // The contract page's web view comes from the web-view plugin.
    WebViewLoader::install();
    // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto starting = Module::main(std::move(options));
    AppShell *shell = co_await std::move(starting);
    shell->postFrame([] { Fonts::registerAll(); });
    co_return shell;
}

std::unique_ptr<CameraService> createCameraService(const QString &choice)
{
    if (choice == QLatin1String("qt"))
        return std::make_unique<LoadedCameraService>(LoadedCameraService::qtPluginName);
    throw std::invalid_argument("unknown camera \"" + choice.toStdString() + "\": use qt");
}

void setTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    HttpClient::setExtraCaCertificates(certificates);
}

void setAssetDirectory(const QString &directory)
{
    AssetDirectory::setPath(directory);
}

} // namespace ekyc
