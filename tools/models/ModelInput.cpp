#include "ModelInput.h"

#include "analysis/tflite/ModelError.h"

namespace ekyc::models {

std::vector<float> imageInput(const QImage &source, const tflite::TensorInfo &input, float mean, float stddev)
{
    const auto &shape = input.shape;
    if (shape.size() != 4 || shape[0] != 1 || shape[3] != 3)
        throw tflite::ModelError("an image needs a model input of shape [1, H, W, 3]");
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int h = shape[1], w = shape[2];
    std::vector<float> values;
    values.reserve(input.elementCount());
    for (int y = 0; y < h; ++y) {
        const uchar *row = image.constScanLine(int(qint64(y) * image.height() / h));
        for (int x = 0; x < w; ++x) {
            const uchar *pixel = row + 3 * (qint64(x) * image.width() / w);
            for (int c = 0; c < 3; ++c)
                values.push_back((float(pixel[c]) - mean) / stddev);
        }
    }
    return values;
}

} // namespace ekyc::models
