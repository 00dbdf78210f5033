#include "StandInClassifier.h"

#include "ModelBuilder.h"

namespace ekyc::models {

using tflite::BuiltinOperator;
namespace fb = tflite::fb;

QByteArray StandInClassifier::write(std::span<const StandInClass> classes)
{
    // Nearest colour c_k to the mean m: minimise |m - c_k|^2, i.e. maximise 2 c_k.m - |c_k|^2,
    // which is linear in m: a fully connected layer. Dividing by 1024 keeps the softmax readable.
    constexpr float temperature = 1024.0f;
    const int count = int(classes.size());
    std::vector<float> weights, bias;
    // For VALID (140, 120, 100) the weights are 280/1024, 240/1024 and 200/1024, and the bias is
    // -44000/1024 ≈ -42.97. A mean equal to that colour gives (88000 - 44000) / 1024 ≈ 42.97, the
    // largest logit any mean reaches for this class.
    for (const StandInClass &c : classes) {
        for (int v : {c.r, c.g, c.b})
            weights.push_back(2.0f * float(v) / temperature);
        bias.push_back(-float(c.r * c.r + c.g * c.g + c.b * c.b) / temperature);
    }

    ModelBuilder b;
    const int input = b.addTensor(QStringLiteral("input"), {1, inputSize, inputSize, 3});
    // Axes 1 and 2 are H and W of the NHWC input, so one mean is taken per colour channel.
    const int axes = b.addInt32Tensor(QStringLiteral("mean_axes"), {2}, {1, 2});
    const int mean = b.addTensor(QStringLiteral("mean_colour"), {1, 3});
    const int w = b.addTensor(QStringLiteral("colour_weights"), {count, 3}, weights);
    const int bi = b.addTensor(QStringLiteral("colour_bias"), {count}, bias);
    const int logits = b.addTensor(QStringLiteral("logits"), {1, count});
    const int scores = b.addTensor(QStringLiteral("scores"), {1, count});
    // Default ReducerOptions do not keep the reduced dimensions, giving the [1, 3] shape that the
    // fully connected layer reads.
    b.addOperator(BuiltinOperator::Mean, {input, axes}, {mean}, fb::ReducerOptionsT{});
    b.addOperator(BuiltinOperator::FullyConnected, {mean, w, bi}, {logits}, fb::FullyConnectedOptionsT{});
    fb::SoftmaxOptionsT softmax;
    softmax.beta = 1.0f;
    b.addOperator(BuiltinOperator::Softmax, {logits}, {scores}, softmax);
    b.setInputs({input});
    b.setOutputs({scores});
    b.model().description = "Stand-in classifier: the class whose colour is nearest to the image's mean colour";
    return b.finish();
}

} // namespace ekyc::models
