#include "flow/FlowLayer.h"

#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/EKycStepFourPointOne.h"

namespace ekyc {

void addFlowLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here, in the root order of RootHolders.
    options.holders.provide<EKycStepFourNotifier>();

    options.routes.setPage(QStringLiteral("/step_four_point_one"), [] { return new EKycStepFourPointOne; });
}

} // namespace ekyc
