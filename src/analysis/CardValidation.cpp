/*
 * detect and detectFromFile differ only in how they get an upright image. Both crop it with the
 * current SdkConfig and pass it to detectImage, the one place that runs the model and calls
 * takePicture. The static validation and reportedClass hold the side rule and need no instance.
 * changeCamera alters the config that the next detect reads.
 */
#include "analysis/CardValidation.h"

#include "analysis/ImageUtils.h"
#include "platform/Platform.h"

#include <QFile>

#include <stdexcept>

namespace ekyc {

namespace {

// The accepted crop is scaled to this size before it reaches the callback, whatever the crop's own
// size.
constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;

bool isFrontClass(CardValidationClass c)
{
    return c == CardValidationClass::valid_front_CCCD || c == CardValidationClass::valid_front_CMND
        || c == CardValidationClass::valid_front_chip;
}

bool isBackClass(CardValidationClass c)
{
    return c == CardValidationClass::valid_back_CCCD || c == CardValidationClass::valid_back_CMND
        || c == CardValidationClass::valid_back_chip;
}

} // namespace

// Members initialize in declaration order, so the card model is set up before the config is moved
// in.
CardValidation::CardValidation(SdkConfig sdkConfig, CardValidationCallBack &callback)
    : m_sdkConfig(std::move(sdkConfig))
    , m_validationCallBack(callback)
{
}

CardValidation::CardValidation(SdkConfig sdkConfig, CardValidationCallBack &callback,
                               std::shared_ptr<tflite::Interpreter> model)
    : m_cardLiveness(std::move(model))
    , m_sdkConfig(std::move(sdkConfig))
    , m_validationCallBack(callback)
{
}

void CardValidation::detect(const CameraImage &frame)
{
    // iOS frames come upright; elsewhere the sensor's picture is turned in the same pass.
    QImage image;
    ImageUtils::convertCameraImage(frame, Platform::isIOS() ? 0 : m_sdkConfig.camera.sensorOrientation, image);
    if (image.isNull())
        throw std::invalid_argument("camera frame format is not handled");
    detectImage(ImageUtils::cropImage(image, m_sdkConfig));
}

void CardValidation::detectFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the photo: " + file.errorString().toStdString());
    const QImage image = ImageUtils::decodeJpeg(file.readAll());
    detectImage(ImageUtils::cropImage(image, m_sdkConfig));
}

void CardValidation::detectImage(const QImage &image)
{
    if (image.isNull()) {
        m_validationCallBack.takePicture(QImage(), std::nullopt, false);
        return;
    }
    const std::optional<std::vector<float>> scores = m_cardLiveness.predict(image);
    if (!scores)
        throw std::runtime_error("the ID-card model is not loaded");
    // CardLiveness trims the scores to the classifier's count, so an index into them cannot reach
    // invalid_SIDE.
    const auto classified = static_cast<CardValidationClass>(ImageClassifier::getMaxIndex(*scores));
    const bool valid = validation(classified, m_sdkConfig.validationStep);
    // The crop is scaled and sent whether or not the class is accepted.
    const QImage picture = ImageUtils::resize(image, pictureWidth, pictureHeight);
    m_validationCallBack.takePicture(picture, reportedClass(classified, m_sdkConfig.validationStep), valid);
}

void CardValidation::changeCamera(const CameraDescription &camera)
{
    // Only the camera is replaced; its sensorOrientation applies from the next detect call.
    m_sdkConfig.camera = camera;
}

bool CardValidation::validation(CardValidationClass validationClass, ValidationStep step)
{
    // A passport is acceptable at every step.
    if (validationClass == CardValidationClass::valid_PASSPORT)
        return true;
    // Any step other than CARDFRONT is checked against the back classes.
    return step == ValidationStep::CARDFRONT ? isFrontClass(validationClass) : isBackClass(validationClass);
}

CardValidationClass CardValidation::reportedClass(CardValidationClass validationClass, ValidationStep step)
{
    // Example: valid_back_CMND at CARDFRONT fails validation and is a back class, so it becomes
    // invalid_SIDE. invalid_cut_edge_CMND_front is neither a valid front nor a valid back class,
    // so it is reported unchanged.
    if (!validation(validationClass, step) && (isFrontClass(validationClass) || isBackClass(validationClass)))
        return CardValidationClass::invalid_SIDE;
    return validationClass;
}

} // namespace ekyc
