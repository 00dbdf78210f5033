/*
 * Swaps the face-analysis factory for one that makes ScriptedFaceAnalysis objects while an
 * Installed object lives, and puts the previous factory back when it is destroyed. Each new
 * analysis records itself as the newest, which current() returns.
 */
#include "ScriptedFaceAnalysis.h"

namespace ekyc::test {

namespace {
// Holds no ownership; the analyses belong to whoever the factory hands them to.
ScriptedFaceAnalysis *newest = nullptr;
}

ScriptedFaceAnalysis::Installed::Installed()
    : previous(FaceAnalysis::setFactory([](const SdkConfig &config, FaceValidation::DetectionCallback detection,
                                           FaceValidation::LivenessCallback liveness) {
        return std::make_unique<ScriptedFaceAnalysis>(config, std::move(detection), std::move(liveness));
    }))
{
}

ScriptedFaceAnalysis::Installed::~Installed()
{
    FaceAnalysis::setFactory(std::move(previous));
}

ScriptedFaceAnalysis::ScriptedFaceAnalysis(const SdkConfig &config, FaceValidation::DetectionCallback detection,
                                           FaceValidation::LivenessCallback liveness)
    : config(config)
    , m_detection(std::move(detection))
    , m_liveness(std::move(liveness))
{
    newest = this;
}

ScriptedFaceAnalysis::~ScriptedFaceAnalysis()
{
    // Cleared only when this is still the newest, so destroying an older analysis leaves a newer
    // one reachable.
    if (newest == this)
        newest = nullptr;
}

ScriptedFaceAnalysis *ScriptedFaceAnalysis::current()
{
    return newest;
}

} // namespace ekyc::test
