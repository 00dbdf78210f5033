#pragma once

#include "analysis/CardLiveness.h"
#include "analysis/CardValidationCallBack.h"
#include "analysis/SdkConfig.h"
#include "platform/camera/CameraImage.h"

#include <memory>

namespace ekyc {

// Judges a picture of the ID card before upload: crops it to the mask, classifies it and decides from
// the class and the card side of the step whether it is acceptable. Runs on the caller's (UI) thread.
// Every check that does not throw calls takePicture exactly once before it returns; a check that
// fails (frame not handled, unreadable or non-JPEG file, empty crop, model not loaded or failing)
// throws std::exception and calls nothing.
class CardValidation
{
public:
    // Loads the card model from the app assets. The callback must outlive this object.
    CardValidation(SdkConfig sdkConfig, CardValidationCallBack &callback);
    // With a model loaded by the caller (throws tflite::ModelError when it does not fit).
    CardValidation(SdkConfig sdkConfig, CardValidationCallBack &callback, std::shared_ptr<tflite::Interpreter> model);

    // A frame of the camera stream (the Android path: turned upright by the sensor orientation).
    void detect(const CameraImage &frame);
    // A still JPEG (the iOS path), turned upright by its EXIF orientation.
    void detectFromFile(const QString &path);
    // An already cropped picture; a null image answers takePicture(null, nothing, false).
    void detectImage(const QImage &image);

    void changeCamera(const CameraDescription &camera);
    const SdkConfig &sdkConfig() const { return m_sdkConfig; }
    const QString &loadError() const { return m_cardLiveness.loadError(); }

    // Whether the class is acceptable at the step.
    static bool validation(CardValidationClass validationClass, ValidationStep step);
    // The class reported for the classifier's verdict at the step: a valid class of the other side
    // becomes invalid_SIDE.
    static CardValidationClass reportedClass(CardValidationClass validationClass, ValidationStep step);

private:
    CardLiveness m_cardLiveness;
    SdkConfig m_sdkConfig;
    CardValidationCallBack &m_validationCallBack;
};

} // namespace ekyc
