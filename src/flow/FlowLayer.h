#pragma once

#include "core/Module.h"

namespace ekyc {

// Hands the registration flow's pages and root holders to the core.
void addFlowLayer(Module::Options &options);

} // namespace ekyc
