#pragma once

#include "capture/liveness/FaceAnalysis.h"

#include <QPointer>

namespace ekyc::test {

// Stands in for the face analysis while installed: keeps what the page gave it and lets the test
// say what the analysis "saw".
class ScriptedFaceAnalysis final : public FaceAnalysis
{
public:
    struct Installed
    {
        Installed();
        ~Installed();
        FaceAnalysis::Factory previous;
    };

    ScriptedFaceAnalysis(const SdkConfig &config, FaceValidation::DetectionCallback detection,
                         FaceValidation::LivenessCallback liveness);
    ~ScriptedFaceAnalysis() override;

    // The analysis of the newest liveness page; null when none is alive.
    static ScriptedFaceAnalysis *current();

    void runDetect(const CameraImage &) override { ++frames; }
    void changeCamera(const CameraDescription &camera) override { config.camera = camera; }

    void liveness(const QString &name) { m_liveness(name == QLatin1String("VALID"), name, QString()); }
    void detect(bool valid, double percent, const QImage &crop = {})
    {
        m_detection({}, crop, valid, valid ? QStringLiteral("VALID") : QStringLiteral("NO_FACE"), QString(), percent);
    }

    SdkConfig config;
    int frames = 0;

private:
    FaceValidation::DetectionCallback m_detection;
    FaceValidation::LivenessCallback m_liveness;
};

} // namespace ekyc::test
