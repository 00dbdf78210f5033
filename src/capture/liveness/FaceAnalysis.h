#pragma once

#include "analysis/FaceValidation.h"

#include <functional>
#include <memory>

namespace ekyc {

// What the liveness pages need of the face analysis: frames in, the two verdict callbacks out.
// FaceValidation serves it; tests install a factory that scripts the verdicts.
class FaceAnalysis
{
public:
    using Factory = std::function<std::unique_ptr<FaceAnalysis>(const SdkConfig &config,
                                                                FaceValidation::DetectionCallback detection,
                                                                FaceValidation::LivenessCallback liveness)>;

    virtual ~FaceAnalysis() = default;

    virtual void runDetect(const CameraImage &frame) = 0;
    virtual void changeCamera(const CameraDescription &camera) = 0;

    // Through the installed factory, else a FaceValidation with the app's models.
    static std::unique_ptr<FaceAnalysis> create(const SdkConfig &config, FaceValidation::DetectionCallback detection,
                                                FaceValidation::LivenessCallback liveness);
    // Returns the previous factory; an empty one restores FaceValidation.
    static Factory setFactory(Factory factory);
};

} // namespace ekyc
