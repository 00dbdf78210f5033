#pragma once

#include "core/Module.h"

namespace ekyc {

// Hands the identity-capture pages and root holders to the core.
void addCaptureLayer(Module::Options &options);

} // namespace ekyc
