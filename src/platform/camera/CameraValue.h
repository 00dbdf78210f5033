#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace ekyc {

// What a camera controller reports about itself; it announces every change with valueChanged().
struct CameraValue
{
    bool isInitialized = false;
    bool isTakingPicture = false;
    bool isRecordingVideo = false;
    bool isStreamingImages = false;
    // Size of the frames as the sensor delivers them (before turning by the sensor orientation);
    // unset until the camera is initialised.
    std::optional<QSize> previewSize;
    // Text of the last failure, cleared by the next successful operation.
    std::optional<QString> errorDescription;

    // Width over height of previewSize; 1 before initialisation.
    double aspectRatio() const
    {
        return previewSize && previewSize->height() > 0 ? double(previewSize->width()) / previewSize->height() : 1.0;
    }
};

} // namespace ekyc
