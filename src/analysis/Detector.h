#pragma once

#include "analysis/Detection.h"
#include "analysis/FaceUtils.h"
#include "analysis/tflite/Interpreter.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ekyc {

// Single-shot face detector: 896 fixed anchors over a 256 x 256 input, one score and sixteen
// regression values (a box and six keypoints) per anchor.
class Detector
{
public:
    static const OptionsFace options;
    static const AnchorOption anchors;

    // Loads the model from the app assets; on failure prints the error and stays without interpreter.
    Detector();
    // Throws tflite::ModelError when the model does not have the detector's inputs and outputs.
    explicit Detector(std::shared_ptr<tflite::Interpreter> interpreter);

    const std::shared_ptr<tflite::Interpreter> &interpreter() const { return m_interpreter; }
    // Why the model could not be loaded; empty when it was.
    const QString &loadError() const { return m_loadError; }

    // Faces in the image, best first, as fractions of the image's width and height; nothing when no
    // model is loaded. A failing model run throws.
    std::optional<std::vector<Detection>> predict(const QImage &image) const;

    // The image stretched to the model input by nearest neighbour, scaled from 0..255 to -1..1.
    std::vector<float> getProcessedImage(const QImage &image) const;
    // All detections of one model run before suppression.
    std::vector<Detection> decode(const std::vector<std::vector<float>> &outputs) const;

    static const std::vector<Anchor> &anchorList();
    static void checkModel(const tflite::Interpreter &interpreter);

private:
    std::shared_ptr<tflite::Interpreter> m_interpreter;
    QString m_loadError;
};

} // namespace ekyc
