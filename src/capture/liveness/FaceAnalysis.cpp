/*
 * Builds the face analysis the liveness pages use. A process-wide factory slot, empty at start,
 * decides what create() returns: the installed factory's product, or else a FaceValidationAnalysis
 * that forwards frames and camera changes to a FaceValidation it owns. setFactory swaps the slot
 * and hands back the old factory, so a caller can put it back.
 */
#include "capture/liveness/FaceAnalysis.h"

namespace ekyc {

namespace {

class FaceValidationAnalysis final : public FaceAnalysis
{
public:
    FaceValidationAnalysis(const SdkConfig &config, FaceValidation::DetectionCallback detection,
                           FaceValidation::LivenessCallback liveness)
        : m_validation(config, std::move(detection), std::move(liveness))
    {
    }

    void runDetect(const CameraImage &frame) override { m_validation.runDetect(frame); }
    void changeCamera(const CameraDescription &camera) override { m_validation.changeCamera(camera); }

private:
    FaceValidation m_validation;
};

// A function-local static: the slot exists from its first use, and every caller of create and
// setFactory shares it.
FaceAnalysis::Factory &installed()
{
    static FaceAnalysis::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<FaceAnalysis> FaceAnalysis::create(const SdkConfig &config,
                                                   FaceValidation::DetectionCallback detection,
                                                   FaceValidation::LivenessCallback liveness)
{
    // An empty std::function tests false, so after setFactory with an empty factory this falls
    // through to FaceValidation.
    if (installed())
        return installed()(config, std::move(detection), std::move(liveness));
    return std::make_unique<FaceValidationAnalysis>(config, std::move(detection), std::move(liveness));
}

FaceAnalysis::Factory FaceAnalysis::setFactory(Factory factory)
{
    // std::exchange stores the new factory and returns the one it replaced.
    return std::exchange(installed(), std::move(factory));
}

} // namespace ekyc
