#include "ModelInput.h"

#include "analysis/ImageUtils.h"
#include "analysis/tflite/ModelError.h"

namespace ekyc::models {

// Requires batch 1 and 3 channels; NHWC puts height before width, so shape[2] is passed as the
// width and shape[1] as the height.
std::vector<float> imageInput(const QImage &source, const tflite::TensorInfo &input, float mean, float stddev)
{
    const auto &shape = input.shape;
    if (shape.size() != 4 || shape[0] != 1 || shape[3] != 3)
        throw tflite::ModelError("an image needs a model input of shape [1, H, W, 3]");
    return ImageUtils::toInputTensor(source, shape[2], shape[1], mean, stddev);
}

} // namespace ekyc::models
