// One face detector run (256 x 256 input) and one stand-in classifier run (224 x 224 input), on the
// own kernels (argument 0) and on XNNPACK (argument 1), with the memory the own kernels keep for
// activations.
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
    const auto model = Interpreter::fromFile(dir + asset, state.range(0) ? Backend::Xnnpack : Backend::Own);
    state.SetLabel(model->backend() == Backend::Xnnpack ? "XNNPACK" : "own");
    state.counters["activation_MB"] = double(model->activationBytes()) / (1 << 20);
    const std::vector<float> input = imageInput(QImage(dir + QStringLiteral("samples/face_valid.png")), model->inputs()[0], mean, stddev);
    for (auto _ : state)
        benchmark::DoNotOptimize(model->run(input));
}

void detector(benchmark::State &state) { run(state, faceDetectorAsset, 127.5f, 127.5f); }
void classifier(benchmark::State &state) { run(state, cardLivenessAsset, 0.0f, 1.0f); }

} // namespace

BENCHMARK(detector)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(classifier)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
