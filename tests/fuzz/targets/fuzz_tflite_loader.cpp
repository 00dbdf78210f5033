// Any bytes given as a .tflite model: loading either fails with ModelError or gives a model whose
// runs, on the backend chosen at load, stay in bounds (the sanitizers watch). Cheap models are run
// once on zero inputs.
#include "analysis/tflite/Interpreter.h"

#include <cstdint>

using namespace ekyc::tflite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const auto model = Interpreter::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        if (model->multiplyAdds() < 2e6) {
            std::vector<std::vector<float>> zeros;
            for (const TensorInfo &input : model->inputs())
                zeros.emplace_back(input.elementCount(), 0.0f);
            model->run(std::vector<std::span<const float>>(zeros.begin(), zeros.end()));
        }
    } catch (const ModelError &) {
    }
    return 0;
}
