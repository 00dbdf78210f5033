#pragma once

#include "analysis/Detection.h"
#include "analysis/SdkConfig.h"
#include "analysis/tflite/Interpreter.h"
#include "platform/Platform.h"
#include "platform/camera/CameraImage.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ekyc {

// Request to the detection worker. Everything is copied; the model is shared (its runs are serialised).
struct IsolateData
{
    CameraImage cameraImage;
    std::shared_ptr<tflite::Interpreter> interpreter;
    SdkConfig sdkConfig;
    // Read on the UI thread, where the setting lives.
    Platform::Os platform = Platform::Android;
};

// Answer of the detection worker. Coordinates are fractions of the image each list was found in.
struct DetectionReply
{
    std::vector<Detection> allFaces;
    QImage image;
    std::vector<Detection> facesInMask;
    QImage crop;
    // Set when the request failed; the lists are then empty.
    QString error;
};

// Request to the face-liveness worker.
struct FaceLivenessIsolateData
{
    QImage image;
    std::shared_ptr<tflite::Interpreter> interpreter;
    std::vector<Detection> detections;
};

struct FaceLivenessReply
{
    std::optional<std::vector<float>> scores;
    QImage image;
    QString error;
};

} // namespace ekyc
