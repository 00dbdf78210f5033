#include "module/ModuleEntry.h"

#include "analysis/ModelAssets.h"
#include "api/HttpClient.h"
#include "capture/CaptureLayer.h"
#include "components/Fonts.h"
#include "flow/FlowLayer.h"
#include "platform/AppShell.h"
#include "platform/camera/FileCameraService.h"
#include "platform/camera/QtCameraService.h"

#include <stdexcept>

namespace ekyc {

QCoro::Task<AppShell *> startModule(Module::Options options)
{
    Fonts::registerAll();
    addFlowLayer(options);
    addCaptureLayer(options);
    // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto starting = Module::main(std::move(options));
    co_return co_await std::move(starting);
}

std::unique_ptr<CameraService> createCameraService(const QString &choice)
{
    if (choice == QLatin1String("qt"))
        return std::make_unique<QtCameraService>();
    const qsizetype colon = choice.indexOf(QLatin1Char(':'));
    const QString kind = choice.left(colon);
    const QString path = colon < 0 ? QString() : choice.mid(colon + 1);
    if (!path.isEmpty() && (kind == QLatin1String("files") || kind == QLatin1String("video"))) {
        FileCameraService::Options options;
        options.kind = kind == QLatin1String("files") ? FileCameraService::Kind::Pictures : FileCameraService::Kind::Video;
        options.source = path;
        return std::make_unique<FileCameraService>(options);
    }
    throw std::invalid_argument("unknown camera \"" + choice.toStdString() + "\": use qt, files:DIR or video:FILE");
}

void setTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    HttpClient::setExtraCaCertificates(certificates);
}

void setAssetDirectory(const QString &directory)
{
    ModelAssets::setDirectory(directory);
}

} // namespace ekyc
