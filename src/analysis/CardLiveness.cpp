/*
 * Wraps the ID-card classifier model for CardValidation. Construction either loads the model from
 * the assets or takes a caller's interpreter, and both are fixed to cardClassifierClassCount.
 * predict turns a cropped picture into that many class scores.
 */
#include "analysis/CardLiveness.h"

#include "analysis/ModelAssets.h"
#include "platform/Console.h"

namespace ekyc {

CardLiveness::CardLiveness()
    : ImageClassifier(ModelAssets::cardLiveness, cardClassifierClassCount)
{
}

CardLiveness::CardLiveness(std::shared_ptr<tflite::Interpreter> interpreter)
    : ImageClassifier(std::move(interpreter), cardClassifierClassCount)
{
}

std::optional<std::vector<float>> CardLiveness::predict(const QImage &image) const
{
    if (!interpreter()) {
        Console::print(QStringLiteral("Interpreter not initialized"));
        return std::nullopt;
    }
    std::vector<float> scores = runModel(getProcessedImage(image));
    // Scores past the last class would name no class.
    scores.resize(std::min<std::size_t>(scores.size(), cardClassifierClassCount));
    // A run that gives fewer scores than classes is returned as is, without padding.
    return scores;
}

} // namespace ekyc
