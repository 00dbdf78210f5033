#pragma once

#include "analysis/DetectIsolate.h"
#include "analysis/FaceLivenessIsolate.h"
#include "analysis/FaceValidationClass.h"
#include "analysis/SdkConfig.h"
#include "analysis/Throttler.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace ekyc {

// Judges the liveness screen's camera stream: how many faces, whether one is inside the mask and how
// far the head is turned (detection callback), and whether that face is live and uncovered
// (liveness callback). Lives on the UI thread; detection and liveness run on two workers of its own,
// which stop with it. Callbacks are called on the UI thread.
class FaceValidation : public QObject
{
    Q_OBJECT
public:
    using DetectionCallback = std::function<void(const std::vector<Detection> &facesInMask, const QImage &crop,
                                                 bool valid, const QString &name, const QString &enMessage,
                                                 double percent)>;
    using LivenessCallback = std::function<void(bool valid, const QString &name, const QString &vnMessage)>;

    struct DetectVerdict
    {
        FaceValidationClass validationClass;
        bool valid;
        double percent;
    };

    static constexpr int throttleMilliseconds = 300;
    static constexpr double currentSmallFaceThreshold = 0.25;

    // Loads both models from the app assets.
    FaceValidation(SdkConfig sdkConfig, DetectionCallback detectionCallback, LivenessCallback livenessCallback,
                   QObject *parent = nullptr);
    // With models loaded by the caller; an absent one counts as not loaded. Throws tflite::ModelError
    // for a model that does not fit its role.
    FaceValidation(SdkConfig sdkConfig, DetectionCallback detectionCallback, LivenessCallback livenessCallback,
                   std::shared_ptr<tflite::Interpreter> detectorModel,
                   std::shared_ptr<tflite::Interpreter> livenessModel, QObject *parent = nullptr);
    ~FaceValidation() override;

    // Offers one frame; true when it went to the detection worker, false when it was dropped (throttle,
    // a frame already in flight, or no detector model).
    bool runDetect(const CameraImage &frame);
    void changeCamera(const CameraDescription &camera);

    const SdkConfig &sdkConfig() const { return m_sdkConfig; }
    // Why a model could not be loaded; empty when both loaded.
    const QString &loadError() const { return m_loadError; }

    // The verdict rules, apart for their tests.
    static double triangleArea(double x1, double y1, double x2, double y2, double x3, double y3);
    static double computePercent(double a, double b, CameraLensDirection lens, Platform::Os platform);
    static DetectVerdict faceDetectVerdict(const std::vector<Detection> &allFaces,
                                           const std::vector<Detection> &facesInMask, CameraLensDirection lens,
                                           Platform::Os platform);
    static FaceValidationClass livenessVerdict(const std::vector<Detection> &allFaces,
                                               const std::vector<Detection> &facesInMask,
                                               const std::optional<std::vector<float>> &scores);

private:
    struct Models
    {
        std::shared_ptr<tflite::Interpreter> detector;
        std::shared_ptr<tflite::Interpreter> liveness;
        QString loadError;
    };
    static Models loadModels();
    static Models checkedModels(std::shared_ptr<tflite::Interpreter> detector,
                                std::shared_ptr<tflite::Interpreter> liveness);

    FaceValidation(SdkConfig sdkConfig, DetectionCallback detectionCallback, LivenessCallback livenessCallback,
                   Models models, QObject *parent);

    void onDetectionReply(const DetectionReply &reply);
    void onLivenessReply(const FaceLivenessReply &reply);
    void faceDetectValidation(const std::vector<Detection> &allFaces, const std::vector<Detection> &facesInMask,
                              const QImage &crop);
    void faceLivenessValidation(const std::optional<std::vector<float>> &scores);

    SdkConfig m_sdkConfig;
    DetectionCallback m_detectionCallback;
    LivenessCallback m_livenessCallback;
    std::shared_ptr<tflite::Interpreter> m_detectorModel;
    std::shared_ptr<tflite::Interpreter> m_livenessModel;
    QString m_loadError;
    bool m_isDetecting = false;
    bool m_isRecog = false;
    std::vector<Detection> m_forRecogDetections;
    std::vector<Detection> m_forRecogFaceInCenterBox;
    QImage m_forRecogBoxImage;
    analysis::Throttler m_throttler{throttleMilliseconds};
    // Last: the workers stop (and join) before anything they answer to goes away.
    DetectIsolate m_isolateUtils;
    FaceLivenessIsolate m_faceLivenessIsolate;
};

} // namespace ekyc
