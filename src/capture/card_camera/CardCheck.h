#pragma once

#include "analysis/CardValidationClass.h"
#include "analysis/SdkConfig.h"
#include "analysis/tflite/Interpreter.h"
#include "platform/camera/CameraImage.h"

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ekyc {

// The card check's verdict on one picture: the judged crop, scaled for the screens (null when the
// check had no picture), its class and whether the step accepts it.
struct CardVerdict
{
    QImage image;
    std::optional<CardValidationClass> validationClass;
    bool isValid = false;
};

// How the ID-card camera pages have a picture judged: a stream frame on the UI thread, a still photo
// on a worker thread so that decoding it never holds up the page. One check runs at a time; a check
// that fails throws and judges nothing.
class CardCheck
{
public:
    // Loads the card model from the app assets; without it every check fails.
    explicit CardCheck(SdkConfig sdkConfig);

    CardVerdict detect(const CameraImage &frame);
    QCoro::Task<CardVerdict> detectFromFile(QString path);

    void changeCamera(const CameraDescription &camera);
    // The screen the mask is given in, when the page's size changes.
    void setScreen(QSizeF screenSize, MaskView maskView);
    const SdkConfig &sdkConfig() const { return m_sdkConfig; }

    // The customer's text for a picture judged not valid.
    static QString getMessageFromCardValidationResult(std::optional<CardValidationClass> result);

private:
    SdkConfig m_sdkConfig;
    std::shared_ptr<tflite::Interpreter> m_model;
};

} // namespace ekyc
