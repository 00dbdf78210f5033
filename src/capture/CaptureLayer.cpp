#include "capture/CaptureLayer.h"

#include "capture/capture_only/CaptureBackIDNotifier.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "capture/capture_only/CaptureIDPage.h"
#include "capture/capture_only/CaptureLiveness.h"
#include "capture/capture_only/CaptureLivenessNotifier.h"
#include "capture/liveness/EKycStepThreeLiveness.h"
#include "capture/liveness/EKycStepThreeLivenessInstruction.h"
#include "capture/liveness/EKycStepThreeLivenessNotifier.h"

namespace ekyc {

void addCaptureLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here, in the root order of RootHolders.
    options.holders.provide<EKycStepThreeLivenessNotifier>();
    options.holders.provide<CaptureFrontIDNotifier>(
        [] { return new CaptureFrontIDNotifier([]() -> Page * { return new CaptureBackID; }); });
    options.holders.provide<CaptureBackIDNotifier>();
    options.holders.provide<CaptureLivenessNotifier>();

    options.routes.setPage(QStringLiteral("/step_three_liveeness_instruction"),
                           [] { return new EKycStepThreeLivenessInstruction; });
    options.routes.setPage(QStringLiteral("/step_three_liveness"),
                           [] { return new EKycStepThreeLiveness(Module::cameras()); });
    options.routes.setPage(QStringLiteral("/capture_front_id"), [] { return new CaptureFrontID; });
    options.routes.setPage(QStringLiteral("/capture_liveness"), [] { return new CaptureLiveness(Module::cameras()); });
}

} // namespace ekyc
