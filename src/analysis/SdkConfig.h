#pragma once

#include "analysis/MaskView.h"
#include "analysis/ValidationStep.h"
#include "platform/camera/CameraDescription.h"

#include <QSizeF>

namespace ekyc {

// What a capture screen shows: its size, the mask window in the same logical pixels, the card side
// it accepts and the camera whose frames are analysed.
struct SdkConfig
{
    QSizeF screenSize;
    MaskView maskView;
    ValidationStep validationStep = ValidationStep::CARDFRONT;
    CameraDescription camera;
};

} // namespace ekyc
