#pragma once

#include "analysis/ImageClassifier.h"

namespace ekyc {

// Scores the mask crop of the liveness screen for VALID, HAND, MASK, SUNGLASSES and COVER.
class FaceLiveness : public ImageClassifier
{
public:
    static constexpr int classCount = 5;

    FaceLiveness();
    explicit FaceLiveness(std::shared_ptr<tflite::Interpreter> interpreter);

    // Scores of output 0; nothing when no model is loaded. A failing run throws.
    std::optional<std::vector<float>> predict(const QImage &image) const;
};

} // namespace ekyc
