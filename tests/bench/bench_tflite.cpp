// One face detector run (256 x 256 input) and one stand-in classifier run (224 x 224 input).
#include "ModelInput.h"
#include "StandInClassifier.h"
#include "analysis/tflite/Interpreter.h"

#include <benchmark/benchmark.h>

using namespace ekyc::tflite;
using namespace ekyc::models;

namespace {

void run(benchmark::State &state, const QString &asset, float mean, float stddev)
{
    const QString dir = QStringLiteral(EKYC_ASSETS_DIR "/");
    const auto model = Interpreter::fromFile(dir + asset);
    const std::vector<float> input = imageInput(QImage(dir + QStringLiteral("samples/face_valid.png")), model->inputs()[0], mean, stddev);
    for (auto _ : state)
        benchmark::DoNotOptimize(model->run(input));
}

void detector(benchmark::State &state) { run(state, faceDetectorAsset, 127.5f, 127.5f); }
void classifier(benchmark::State &state) { run(state, cardLivenessAsset, 0.0f, 1.0f); }

} // namespace

BENCHMARK(detector)->Unit(benchmark::kMillisecond);
BENCHMARK(classifier)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
