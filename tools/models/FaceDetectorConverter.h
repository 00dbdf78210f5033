#pragma once

#include <QByteArray>

namespace ekyc::models {

// Turns MediaPipe's face_detection_short_range.tflite (128 x 128 input, regressors in 128-pixel
// units) into the detector the analysis code decodes with its fixed 256 x 256 anchors: fp16 weights
// folded to float32, a 2 x 2 average pool in front of a new 1 x 256 x 256 x 3 input, regressors
// scaled by 2, unused tensors, buffers and operator codes dropped.
class FaceDetectorConverter
{
public:
    // Throws tflite::ModelError when the model is not the expected one.
    static QByteArray convert(const QByteArray &original);
};

} // namespace ekyc::models
