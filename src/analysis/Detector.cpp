/*
 * Face detection over a fixed anchor grid. The model's inputs and outputs are checked against the
 * anchor options. Each image is stretched and normalised into the input tensor. The box and score
 * outputs are decoded against one shared anchor list, and the detections are filtered, suppressed
 * with the image's pixel size and cleaned of one fixed box.
 */
#include "analysis/Detector.h"

#include "analysis/ImageUtils.h"
#include "analysis/ModelAssets.h"
#include "analysis/Nms.h"
#include "platform/Console.h"

#include <algorithm>
#include <stdexcept>

namespace ekyc {

const OptionsFace Detector::options{};
const AnchorOption Detector::anchors{};

namespace {

// (v - 127.5) / 127.5 maps 0 to -1, 127.5 to 0 and 255 to 1.
constexpr float normalizeMean = 127.5f;
constexpr float normalizeStd = 127.5f;

} // namespace

// Load failures and checkModel failures land in the same catch, so m_loadError explains either
// one.
Detector::Detector()
{
    try {
        auto interpreter = ModelAssets::load(ModelAssets::faceDetector);
        checkModel(*interpreter);
        // Assigned only after checkModel passes, so a model of the wrong shape is never kept.
        m_interpreter = std::move(interpreter);
    } catch (const std::exception &e) {
        m_loadError = QString::fromUtf8(e.what());
        Console::print(QStringLiteral("Error while creating interpreter: ") + m_loadError);
    }
}

// Unlike the default constructor, this one throws, both for a null interpreter and for a
// mismatched model.
Detector::Detector(std::shared_ptr<tflite::Interpreter> interpreter)
    : m_interpreter(std::move(interpreter))
{
    if (!m_interpreter)
        throw tflite::ModelError("no face detector model");
    checkModel(*m_interpreter);
}

void Detector::checkModel(const tflite::Interpreter &interpreter)
{
    // The anchors and the box decoding are fixed to this input size and these output lengths.
    const auto &inputs = interpreter.inputs();
    if (inputs.size() != 1 || inputs[0].type != tflite::TensorType::Float32
        || inputs[0].shape != std::vector<int>{1, anchors.inputSizeHeight, anchors.inputSizeWidth, 3})
        throw tflite::ModelError(QStringLiteral("face detector model must take one float image of shape [1, %1, %2, 3]")
                                     .arg(anchors.inputSizeHeight)
                                     .arg(anchors.inputSizeWidth)
                                     .toStdString());
    const auto &outputs = interpreter.outputs();
    if (outputs.size() != 2)
        throw tflite::ModelError("face detector model must have two outputs (boxes and scores)");
    // Example: with the 896 anchors and sixteen values each from the class comment, the box output
    // must hold 14336 values and the score output 896.
    const qsizetype boxValues = qsizetype(options.numBoxes) * options.numCoords;
    const qsizetype scores = qsizetype(options.numBoxes) * options.numClasses;
    if (outputs[0].type != tflite::TensorType::Float32 || outputs[0].elementCount() != boxValues)
        throw tflite::ModelError(QStringLiteral("face detector model must give %1 float box values for its %2 anchors")
                                     .arg(boxValues)
                                     .arg(options.numBoxes)
                                     .toStdString());
    if (outputs[1].type != tflite::TensorType::Float32 || outputs[1].elementCount() != scores)
        throw tflite::ModelError(QStringLiteral("face detector model must give %1 float scores for its %2 anchors")
                                     .arg(scores)
                                     .arg(options.numBoxes)
                                     .toStdString());
}

const std::vector<Anchor> &Detector::anchorList()
{
    // Computed on first use and shared by every Detector; C++ makes the initialization of this
    // static thread-safe.
    static const std::vector<Anchor> list = getAnchors(anchors);
    return list;
}

std::vector<float> Detector::getProcessedImage(const QImage &image) const
{
    const auto &shape = m_interpreter->inputs()[0].shape;
    // The shape is [1, height, width, 3], so index 2 is the width and index 1 the height.
    return ImageUtils::toInputTensor(image, shape[2], shape[1], normalizeMean, normalizeStd);
}

std::vector<Detection> Detector::decode(const std::vector<std::vector<float>> &outputs) const
{
    if (outputs.size() < 2)
        throw tflite::ModelError("face detector model gave fewer than two outputs");
    // Output 0 holds the boxes and output 1 the scores, the order checkModel enforces, while
    // process takes the scores first.
    return process(options, outputs[1], outputs[0], anchorList());
}

std::optional<std::vector<Detection>> Detector::predict(const QImage &image) const
{
    if (!m_interpreter) {
        Console::print(QStringLiteral("Interpreter not initialized"));
        return std::nullopt;
    }
    const std::vector<float> input = getProcessedImage(image);
    // A throwing run propagates to the caller unchanged.
    std::vector<Detection> detections = decode(m_interpreter->run(std::span<const float>(input)));
    // Boxes that are not finite numbers cannot be compared or rounded: they are no faces.
    std::erase_if(detections, [](const Detection &d) { return !isFinite(d); });
    detections = origNms(detections, image.width(), image.height());
    // Runs after suppression and drops at most one of the surviving detections.
    removeInCorrectIndex(detections);
    return detections;
}

} // namespace ekyc
