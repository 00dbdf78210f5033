/*
 * Drives face checks over camera frames. runDetect hands a throttled frame to the detection
 * worker. onDetectionReply turns each reply into a detection verdict and, when exactly one face
 * sits in the mask, sends that face's crop to the liveness worker, whose reply becomes the
 * liveness verdict. Two flags keep at most one job in each worker: m_isDetecting lasts from
 * sending until the detection reply, and m_isRecog lasts from the start of a liveness run until it
 * ends or cannot start.
 */
#include "analysis/FaceValidation.h"

#include "analysis/Detector.h"
#include "analysis/FaceLiveness.h"
#include "platform/Console.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ekyc {

namespace {

// A failing callback must neither stop the pipeline nor leave a mark set.
template<typename Call>
void guarded(const char *what, Call &&call)
{
    // Every exception is caught and printed under the label, so control always returns to the
    // caller, which then goes on to reset its flags.
    try {
        call();
    } catch (const std::exception &e) {
        Console::print(QString::fromUtf8(what) + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Console::print(QString::fromUtf8(what) + QStringLiteral(" failed"));
    }
}

} // namespace

// Each model object loads its own asset while it is constructed. Only the non-empty errors are
// joined, so when one model fails, loadError holds just its message.
FaceValidation::Models FaceValidation::loadModels()
{
    const Detector detector;
    const FaceLiveness liveness;
    QStringList errors;
    for (const QString &error : {detector.loadError(), liveness.loadError()})
        if (!error.isEmpty())
            errors << error;
    return {detector.interpreter(), liveness.interpreter(), errors.join(QStringLiteral("; "))};
}

// Null interpreters are skipped and count as not loaded, with no error text. A failed check throws
// out of the public constructor before any member is built.
FaceValidation::Models FaceValidation::checkedModels(std::shared_ptr<tflite::Interpreter> detector,
                                                     std::shared_ptr<tflite::Interpreter> liveness)
{
    if (detector)
        Detector::checkModel(*detector);
    if (liveness)
        FaceLiveness{liveness};
    return {std::move(detector), std::move(liveness), QString()};
}

FaceValidation::FaceValidation(SdkConfig sdkConfig, DetectionCallback detectionCallback,
                               LivenessCallback livenessCallback, QObject *parent)
    : FaceValidation(std::move(sdkConfig), std::move(detectionCallback), std::move(livenessCallback), loadModels(),
                     parent)
{
}

FaceValidation::FaceValidation(SdkConfig sdkConfig, DetectionCallback detectionCallback,
                               LivenessCallback livenessCallback, std::shared_ptr<tflite::Interpreter> detectorModel,
                               std::shared_ptr<tflite::Interpreter> livenessModel, QObject *parent)
    : FaceValidation(std::move(sdkConfig), std::move(detectionCallback), std::move(livenessCallback),
                     checkedModels(std::move(detectorModel), std::move(livenessModel)), parent)
{
}

FaceValidation::FaceValidation(SdkConfig sdkConfig, DetectionCallback detectionCallback,
                               LivenessCallback livenessCallback, Models models, QObject *parent)
    : QObject(parent)
    , m_sdkConfig(std::move(sdkConfig))
    , m_detectionCallback(std::move(detectionCallback))
    , m_livenessCallback(std::move(livenessCallback))
    , m_detectorModel(std::move(models.detector))
    , m_livenessModel(std::move(models.liveness))
    , m_loadError(std::move(models.loadError))
    , m_isolateUtils(this, [this](const DetectionReply &reply) { onDetectionReply(reply); })
    , m_faceLivenessIsolate(this, [this](const FaceLivenessReply &reply) { onLivenessReply(reply); })
{
}

FaceValidation::~FaceValidation() = default;

bool FaceValidation::runDetect(const CameraImage &frame)
{
    bool sent = false;
    // sent turns true only when the throttler runs this body, no frame is in flight and a detector
    // exists.
    m_throttler.run([&] {
        if (m_isDetecting || !m_detectorModel)
            return;
        m_isDetecting = true;
        m_isolateUtils.send(IsolateData{frame, m_detectorModel, m_sdkConfig, Platform::current()});
        sent = true;
    });
    return sent;
}

// Later frames carry the new camera in their config, and its lens direction sets the sign of the
// turn percent.
void FaceValidation::changeCamera(const CameraDescription &camera)
{
    m_sdkConfig.camera = camera;
}

void FaceValidation::onDetectionReply(const DetectionReply &reply)
{
    // A failed run gives no verdict and leaves m_isRecog as it is, so a liveness run already
    // started goes on.
    if (!reply.error.isEmpty()) {
        Console::print(QStringLiteral("Face detection failed: ") + reply.error);
        m_isDetecting = false;
        return;
    }
    faceDetectValidation(reply.allFaces, reply.facesInMask, reply.crop);
    // A liveness run starts only when none is pending. The frame's faces and crop are kept so its
    // verdict is judged against that same frame.
    if (!m_isRecog) {
        m_forRecogDetections = reply.allFaces;
        m_forRecogFaceInCenterBox = reply.facesInMask;
        m_forRecogBoxImage = reply.crop;
        m_isRecog = true;
        if (reply.facesInMask.size() == 1 && m_livenessModel) {
            m_faceLivenessIsolate.send(FaceLivenessIsolateData{reply.crop, m_livenessModel, reply.facesInMask});
        } else {
            // With exactly one face but no liveness model, nothing is reported. With any other
            // face count, the callback gets NO_FACE or TWO_FACE without running the classifier.
            if (reply.facesInMask.size() != 1)
                faceLivenessValidation(std::nullopt);
            m_isRecog = false;
        }
    }
    // This is cleared last, so the next runDetect can send only after this reply's callbacks have
    // returned.
    m_isDetecting = false;
}

void FaceValidation::onLivenessReply(const FaceLivenessReply &reply)
{
    // An error does not skip the verdict: the callback still gets whatever scores came back, and
    // m_isRecog is cleared so a later frame can start a new run.
    if (!reply.error.isEmpty())
        Console::print(QStringLiteral("Face liveness failed: ") + reply.error);
    faceLivenessValidation(reply.scores);
    m_isRecog = false;
}

void FaceValidation::faceDetectValidation(const std::vector<Detection> &allFaces,
                                          const std::vector<Detection> &facesInMask, const QImage &crop)
{
    const DetectVerdict verdict =
        faceDetectVerdict(allFaces, facesInMask, m_sdkConfig.camera.lensDirection, Platform::current());
    if (!m_detectionCallback)
        return;
    guarded("detection callback", [&] {
        m_detectionCallback(facesInMask, crop, verdict.valid, FaceValidationClassExt::name(verdict.validationClass),
                            FaceValidationClassExt::enMessage(verdict.validationClass), verdict.percent);
    });
}

void FaceValidation::faceLivenessValidation(const std::optional<std::vector<float>> &scores)
{
    if (m_forRecogFaceInCenterBox.size() == 1 && scores && !scores->empty()) {
        const Detection &face = m_forRecogFaceInCenterBox.front();
        Console::print(QStringLiteral("livess check small face = ") + QString::number(face.width * face.height));
        Console::print(QStringLiteral("liveness smallFaceThreshold = ") + QString::number(currentSmallFaceThreshold));
    }
    const FaceValidationClass validationClass =
        livenessVerdict(m_forRecogDetections, m_forRecogFaceInCenterBox, scores);
    if (!m_livenessCallback)
        return;
    guarded("liveness callback", [&] {
        m_livenessCallback(validationClass == FaceValidationClass::VALID, FaceValidationClassExt::name(validationClass),
                           FaceValidationClassExt::vnMessage(validationClass));
    });
}

// The area is the bounding box minus three corner triangles, each spanned by one pair of points.
// For (0,0), (4,0), (0,3): the box is 12, the second and third points take 0.5*4*3 = 6, and the
// other pairs take 0, giving 6.
double FaceValidation::triangleArea(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double minX = std::min({x1, x2, x3});
    const double maxX = std::max({x1, x2, x3});
    const double minY = std::min({y1, y2, y3});
    const double maxY = std::max({y1, y2, y3});
    return (maxX - minX) * (maxY - minY) - 0.5 * std::abs((x2 - x3) * (y2 - y3))
        - 0.5 * std::abs((x2 - x1) * (y2 - y1)) - 0.5 * std::abs((x3 - x1) * (y3 - y1));
}

double FaceValidation::computePercent(double a, double b, CameraLensDirection lens, Platform::Os platform)
{
    // An even split of a and b gives 0, a share of 0.8 or more gives 100, and 0.2 or less gives
    // -100. For a = 3, b = 1 the share is 0.75, so v = 0.25 / 0.3 ≈ 0.83, about 83.
    const double v = (a / (a + b) - 0.5) / 0.3;
    double percent = v > 1 ? 100 : v < -1 ? -100 : v * 100;
    // Only the iOS front picture keeps its sign: the others are mirrored the other way.
    if (lens == CameraLensDirection::back || platform == Platform::Android)
        percent = -percent;
    return percent;
}

FaceValidation::DetectVerdict FaceValidation::faceDetectVerdict(const std::vector<Detection> &allFaces,
                                                                const std::vector<Detection> &facesInMask,
                                                                CameraLensDirection lens, Platform::Os platform)
{
    // More than one face anywhere in the frame wins over the mask check, and neither of these
    // cases computes a percent.
    if (allFaces.size() > 1)
        return {FaceValidationClass::TWO_FACE, false, 0};
    if (facesInMask.empty())
        return {FaceValidationClass::NO_FACE, false, 0};
    // Needs at least six landmarks. Landmark 3 is shared by both triangles, and the percent
    // compares their areas.
    const auto &l = facesInMask.front().landmarks;
    const double a = triangleArea(l[4].x, l[4].y, l[0].x, l[0].y, l[3].x, l[3].y);
    const double b = triangleArea(l[5].x, l[5].y, l[1].x, l[1].y, l[3].x, l[3].y);
    return {FaceValidationClass::VALID, true, computePercent(a, b, lens, platform)};
}

FaceValidationClass FaceValidation::livenessVerdict(const std::vector<Detection> &allFaces,
                                                    const std::vector<Detection> &facesInMask,
                                                    const std::optional<std::vector<float>> &scores)
{
    // No scores at all (a failed or empty run) counts as no verdict of the classifier.
    if (facesInMask.size() != 1 || !scores || scores->empty())
        return allFaces.size() > 1 ? FaceValidationClass::TWO_FACE : FaceValidationClass::NO_FACE;

    // The first five score positions map to these classes in order; any later index becomes
    // NO_FACE.
    static constexpr FaceValidationClass byIndex[] = {FaceValidationClass::VALID, FaceValidationClass::HAND,
                                                      FaceValidationClass::MASK, FaceValidationClass::SUNGLASSES,
                                                      FaceValidationClass::COVER};
    const int index = ImageClassifier::getMaxIndex(*scores);
    FaceValidationClass validationClass = index < 5 ? byIndex[index] : FaceValidationClass::NO_FACE;
    const Detection &face = facesInMask.front();
    // A small face overrides every classifier result, VALID included. Width 0.4 and height 0.5
    // give an area of 0.2, which is below 0.25, so the verdict is SMALL_FACE.
    if (face.width * face.height < currentSmallFaceThreshold)
        validationClass = FaceValidationClass::SMALL_FACE;
    return validationClass;
}

} // namespace ekyc
