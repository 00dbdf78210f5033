#pragma once

#include "platform/camera/CameraDescription.h"

namespace ekyc {

// The camera service's resolution classes.
enum class ResolutionPreset { Low, Medium, High, VeryHigh, UltraHigh, Max };

// What a camera controller is opened with; the camera service turns it into a controller.
struct CameraControllerSettings
{
    CameraDescription description;
    ResolutionPreset preset = ResolutionPreset::High;
    bool enableAudio = false;
};

} // namespace ekyc
