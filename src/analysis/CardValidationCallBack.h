#pragma once

#include "analysis/CardValidationClass.h"

#include <QImage>

#include <optional>

namespace ekyc {

// How a card screen receives the verdict on its picture.
class CardValidationCallBack
{
public:
    virtual ~CardValidationCallBack() = default;
    // `image` is the checked crop scaled for the screens; a null image and no class come only from
    // CardValidation::detectImage given no image.
    virtual void takePicture(const QImage &image, std::optional<CardValidationClass> validationClass,
                             bool isValid) = 0;
};

} // namespace ekyc
