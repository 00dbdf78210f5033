// Any bytes given as a .tflite model: loading either fails with ModelError or gives a graph whose
// runs stay in bounds (the sanitizers watch). Cheap graphs are run once on zero inputs.
#include "analysis/tflite/ModelError.h"
#include "analysis/tflite/ModelLoader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const auto graph = ekyc::tflite::ModelLoader::load(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        if (graph->multiplyAdds < 2e6)
            graph->invoke();
    } catch (const ekyc::tflite::ModelError &) {
    }
    return 0;
}
