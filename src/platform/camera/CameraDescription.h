#pragma once

#include <QString>

namespace ekyc {

enum class CameraLensDirection { front, back, external };

// What the camera service tells about one camera of the device.
struct CameraDescription
{
    QString name;
    CameraLensDirection lensDirection = CameraLensDirection::back;
    // Clockwise rotation, in degrees, that turns the sensor's picture upright.
    int sensorOrientation = 0;
};

} // namespace ekyc
