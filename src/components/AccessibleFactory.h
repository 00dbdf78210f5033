#pragma once

// The factories' one home is the platform layer, which knows no control; controls reach it from here.
#include "platform/AccessibleFactory.h"
