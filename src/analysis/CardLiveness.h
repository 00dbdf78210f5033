#pragma once

#include "analysis/CardValidationClass.h"
#include "analysis/ImageClassifier.h"

namespace ekyc {

// Scores the mask crop of an ID-card screen for the 26 card classes.
class CardLiveness : public ImageClassifier
{
public:
    CardLiveness();
    explicit CardLiveness(std::shared_ptr<tflite::Interpreter> interpreter);

    // The 26 class scores; nothing when no model is loaded. A failing run throws.
    std::optional<std::vector<float>> predict(const QImage &image) const;
};

} // namespace ekyc
