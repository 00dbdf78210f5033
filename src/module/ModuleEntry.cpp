#include "module/ModuleEntry.h"

#include "api/HttpClient.h"
#include "capture/CaptureLayer.h"
#include "components/Fonts.h"
#include "flow/FlowLayer.h"
#include "platform/AppShell.h"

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

void setTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    HttpClient::setExtraCaCertificates(certificates);
}

} // namespace ekyc
