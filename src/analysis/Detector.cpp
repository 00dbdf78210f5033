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

constexpr float normalizeMean = 127.5f;
constexpr float normalizeStd = 127.5f;

} // namespace

Detector::Detector()
{
    try {
        auto interpreter = ModelAssets::load(ModelAssets::faceDetector);
        checkModel(*interpreter);
        m_interpreter = std::move(interpreter);
    } catch (const std::exception &e) {
        m_loadError = QString::fromUtf8(e.what());
        Console::print(QStringLiteral("Error while creating interpreter: ") + m_loadError);
    }
}

Detector::Detector(std::shared_ptr<tflite::Interpreter> interpreter)
    : m_interpreter(std::move(interpreter))
{
    if (!m_interpreter)
        throw tflite::ModelError("no face detector model");
    checkModel(*m_interpreter);
}

void Detector::checkModel(const tflite::Interpreter &interpreter)
{
    const auto &inputs = interpreter.inputs();
    if (inputs.size() != 1 || inputs[0].type != tflite::TensorType::Float32 || inputs[0].shape.size() != 4
        || inputs[0].shape[0] != 1 || inputs[0].shape[1] <= 0 || inputs[0].shape[2] <= 0 || inputs[0].shape[3] != 3)
        throw tflite::ModelError("face detector model must take one float image of shape [1, height, width, 3]");
    const auto &outputs = interpreter.outputs();
    if (outputs.size() < 2)
        throw tflite::ModelError("face detector model must have two outputs (boxes and scores)");
    if (outputs[0].elementCount() < qsizetype(options.numBoxes) * options.numCoords)
        throw tflite::ModelError("face detector model gives too few box values for its 896 anchors");
    if (outputs[1].elementCount() < qsizetype(options.numBoxes) * options.numClasses)
        throw tflite::ModelError("face detector model gives too few scores for its 896 anchors");
}

const std::vector<Anchor> &Detector::anchorList()
{
    static const std::vector<Anchor> list = getAnchors(anchors);
    return list;
}

std::vector<float> Detector::getProcessedImage(const QImage &image) const
{
    const auto &shape = m_interpreter->inputs()[0].shape;
    return ImageUtils::toInputTensor(image, shape[2], shape[1], normalizeMean, normalizeStd);
}

std::vector<Detection> Detector::decode(const std::vector<std::vector<float>> &outputs) const
{
    if (outputs.size() < 2)
        throw tflite::ModelError("face detector model gave fewer than two outputs");
    return process(options, outputs[1], outputs[0], anchorList());
}

std::optional<std::vector<Detection>> Detector::predict(const QImage &image) const
{
    if (!m_interpreter) {
        Console::print(QStringLiteral("Interpreter not initialized"));
        return std::nullopt;
    }
    const std::vector<float> input = getProcessedImage(image);
    std::vector<Detection> detections = decode(m_interpreter->run(std::span<const float>(input)));
    // Boxes that are not finite numbers cannot be compared or rounded: they are no faces.
    std::erase_if(detections, [](const Detection &d) { return !isFinite(d); });
    detections = origNms(detections, image.width(), image.height());
    removeInCorrectIndex(detections);
    return detections;
}

} // namespace ekyc
