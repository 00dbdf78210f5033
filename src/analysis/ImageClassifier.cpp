/*
 * Wraps one float classification model for its subclasses. A constructor loads or takes the
 * interpreter and checks its input and output shapes. getProcessedImage builds the input tensor at
 * the model's size, runModel returns the scores of one run, and getMaxIndex picks the winning
 * class.
 */
#include "analysis/ImageClassifier.h"

#include "analysis/ImageUtils.h"
#include "analysis/ModelAssets.h"
#include "platform/Console.h"

#include <stdexcept>

namespace ekyc {

// The interpreter is kept only after checkModel passes, so a model that does not fit leaves it
// null, with the message in m_loadError. m_classCount is set first because checkModel reads it.
ImageClassifier::ImageClassifier(const QString &assetName, int classCount)
    : m_classCount(classCount)
{
    try {
        auto interpreter = ModelAssets::load(assetName);
        checkModel(*interpreter);
        m_interpreter = std::move(interpreter);
    } catch (const std::exception &e) {
        m_loadError = QString::fromUtf8(e.what());
        Console::print(QStringLiteral("Error while creating interpreter: ") + m_loadError);
    }
}

// Unlike the asset constructor, this one throws on a null or unfitting model instead of recording
// the error.
ImageClassifier::ImageClassifier(std::shared_ptr<tflite::Interpreter> interpreter, int classCount)
    : m_classCount(classCount)
    , m_interpreter(std::move(interpreter))
{
    if (!m_interpreter)
        throw tflite::ModelError("no classifier model");
    checkModel(*m_interpreter);
}

void ImageClassifier::checkModel(const tflite::Interpreter &interpreter) const
{
    const auto &inputs = interpreter.inputs();
    if (inputs.size() != 1 || inputs[0].type != tflite::TensorType::Float32 || inputs[0].shape.size() != 4
        || inputs[0].shape[0] != 1 || inputs[0].shape[1] <= 0 || inputs[0].shape[2] <= 0 || inputs[0].shape[3] != 3)
        throw tflite::ModelError("classifier model must take one float image of shape [1, height, width, 3]");
    // With 5 classes, an output of 6 scores is refused, and so is one of 4.
    const auto &outputs = interpreter.outputs();
    // A score past the last class would be read as a class that does not exist.
    if (outputs.empty() || outputs[0].type != tflite::TensorType::Float32
        || outputs[0].elementCount() != m_classCount)
        throw tflite::ModelError(QStringLiteral("classifier model must give exactly %1 float scores")
                                     .arg(m_classCount)
                                     .toStdString());
}

int ImageClassifier::getMaxIndex(std::span<const float> scores)
{
    if (scores.empty())
        throw std::invalid_argument("the classifier gave no scores");
    int index = 0;
    float max = scores[0];
    // Strict > keeps the earlier index on ties: {0.2, 0.7, 0.7} gives 1.
    for (std::size_t i = 1; i < scores.size(); ++i) {
        if (scores[i] > max) {
            max = scores[i];
            index = int(i);
        }
    }
    return index;
}

std::vector<float> ImageClassifier::getProcessedImage(const QImage &image) const
{
    const auto &shape = m_interpreter->inputs()[0].shape;
    // The input shape is [1, height, width, 3], so shape[2] is the width and shape[1] the height.
    return ImageUtils::toInputTensor(image, shape[2], shape[1]);
}

std::vector<float> ImageClassifier::runModel(const std::vector<float> &input) const
{
    auto outputs = m_interpreter->run(std::span<const float>(input));
    if (outputs.empty() || outputs[0].empty())
        throw tflite::ModelError("the classifier gave no scores");
    return std::move(outputs[0]);
}

} // namespace ekyc
