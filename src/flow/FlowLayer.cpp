#include "flow/FlowLayer.h"

namespace ekyc {

void addFlowLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here, in the root order of RootHolders.
    (void)options;
}

} // namespace ekyc
