#pragma once

#include "analysis/tflite/Interpreter.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ekyc {

// What the face-liveness and ID-card classifiers share: a float model taking an RGB picture with
// raw 0..255 channel values, stretched to the model's input size, and giving one score per class.
class ImageClassifier
{
public:
    const std::shared_ptr<tflite::Interpreter> &interpreter() const { return m_interpreter; }
    const QString &loadError() const { return m_loadError; }

    // Index of the first highest score; a score that is not a number never wins. Throws on no scores.
    static int getMaxIndex(std::span<const float> scores);

protected:
    // Loads the asset; on failure prints the error and stays without interpreter.
    ImageClassifier(const QString &assetName, int classCount);
    // Throws tflite::ModelError when the model does not fit.
    ImageClassifier(std::shared_ptr<tflite::Interpreter> interpreter, int classCount);

    std::vector<float> getProcessedImage(const QImage &image) const;
    // Output 0 of one model run.
    std::vector<float> runModel(const std::vector<float> &input) const;

private:
    void checkModel(const tflite::Interpreter &interpreter) const;

    int m_classCount;
    std::shared_ptr<tflite::Interpreter> m_interpreter;
    QString m_loadError;
};

} // namespace ekyc
