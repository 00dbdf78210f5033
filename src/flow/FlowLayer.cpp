#include "flow/FlowLayer.h"

#include "flow/step_four/EKycStepFourNotifier.h"

namespace ekyc {

void addFlowLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here, in the root order of RootHolders.
    options.holders.provide<EKycStepFourNotifier>();
}

} // namespace ekyc
