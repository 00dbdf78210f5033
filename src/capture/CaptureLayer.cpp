#include "capture/CaptureLayer.h"

namespace ekyc {

void addCaptureLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here, in the root order of RootHolders.
    (void)options;
}

} // namespace ekyc
