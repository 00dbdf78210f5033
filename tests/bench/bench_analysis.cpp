// One face detection request and one card check on a 1280 x 720 camera frame, stage by stage. The
// stages that run a model take the backend as argument: 0 the own kernels, 1 XNNPACK.
// Run by hand: build/tests/bench/bench_analysis
#include "AnalysisFixtures.h"
#include "analysis/CardValidation.h"
#include "analysis/DetectRequestHandler.h"
#include "analysis/Detector.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ekyc;
using namespace AnalysisFixtures;

namespace {

// Everything the benchmarks share, built once: a sensor frame made from the sample face, each
// conversion stage derived from the one before it, and a face detector and a card model for each
// backend. Each stage benchmark therefore starts from the same input that the previous stage
// produces.
struct Scene
{
    CameraImage frame;
    QImage converted;
    QImage upright;
    QImage crop;
    // Index 0 holds the own kernels and index 1 holds XNNPACK, which matches the argument a
    // benchmark is registered with.
    std::shared_ptr<tflite::Interpreter> detectors[2];
    std::shared_ptr<tflite::Interpreter> cards[2];

    Scene()
    {
        useBuildAssets();
        frame = sensorFrame(upright_(sample(QStringLiteral("face_valid.png"))), 270);
        converted = ImageUtils::convertCameraImage(frame);
        upright = ImageUtils::rotate(converted, 270);
        crop = ImageUtils::cropImage(upright, livenessScreen());
        for (const tflite::Backend backend : {tflite::Backend::Own, tflite::Backend::Xnnpack}) {
            // For example, Backend::Own gives int(false) = 0 and Backend::Xnnpack gives 1.
            const int k = int(backend == tflite::Backend::Xnnpack);
            // Both models are loaded for each backend ahead of time, so no benchmark times a model
            // load.
            detectors[k] = tflite::Interpreter::fromFile(AssetDirectory::filePath(ModelAssets::faceDetector), backend);
            cards[k] = tflite::Interpreter::fromFile(AssetDirectory::filePath(ModelAssets::cardLiveness), backend);
        }
    }

    // Places the face at livenessCrop on a gray picture.
    static QImage upright_(const QImage &face) { return AnalysisFixtures::upright(Qt::gray, {{face, livenessCrop}}); }
};

// A function-local static, so the scene is built on its first use inside a benchmark, after main
// has set its environment variables and created the application.
const Scene &scene()
{
    static const Scene s;
    return s;
}

const std::shared_ptr<tflite::Interpreter> &model(benchmark::State &state, const std::shared_ptr<tflite::Interpreter> (&models)[2])
{
    // Any nonzero argument selects XNNPACK. The label shows the backend the model itself reports,
    // not the one that was asked for.
    const auto &m = models[state.range(0) ? 1 : 0];
    state.SetLabel(m->backend() == tflite::Backend::Xnnpack ? "XNNPACK" : "own");
    return m;
}

void BM_ConvertYuv420(benchmark::State &state)
{
    // A new image is made in each iteration, so the allocation is timed along with the conversion.
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageUtils::convertCameraImage(scene().frame));
}
BENCHMARK(BM_ConvertYuv420)->Unit(benchmark::kMillisecond);

// What the detection worker does: turned in the same pass, into the image it keeps.
void BM_ConvertYuv420Turned(benchmark::State &state)
{
    // Kept outside the loop and passed back in each time, as the detection worker keeps its image.
    QImage image;
    for (auto _ : state) {
        ImageUtils::convertCameraImage(scene().frame, 270, image);
        // Only the pixels are kept live, which stops the conversion from being optimized away.
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ConvertYuv420Turned)->Unit(benchmark::kMillisecond);

void BM_Rotate(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageUtils::rotate(scene().converted, 270));
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond);

void BM_DetectWholeFrame(benchmark::State &state)
{
    // The detector is built outside the loop, so only predict is timed.
    const Detector detector(model(state, scene().detectors));
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.predict(scene().upright));
}
BENCHMARK(BM_DetectWholeFrame)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_CropToMask(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageUtils::cropImage(scene().upright, livenessScreen()));
}
BENCHMARK(BM_CropToMask)->Unit(benchmark::kMillisecond);

void BM_DetectCrop(benchmark::State &state)
{
    const Detector detector(model(state, scene().detectors));
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.predict(scene().crop));
}
BENCHMARK(BM_DetectCrop)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_DetectorPreprocess(benchmark::State &state)
{
    // Only the own-kernel model is used, and no argument is registered for this benchmark.
    const Detector detector(scene().detectors[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.getProcessedImage(scene().upright));
}
BENCHMARK(BM_DetectorPreprocess)->Unit(benchmark::kMillisecond);

void BM_WholeDetectionRequest(benchmark::State &state)
{
    // The full request from the raw frame through to the reply, with the chosen backend's
    // detector.
    const IsolateData request{scene().frame, model(state, scene().detectors), livenessScreen(), Platform::Android};
    DetectRequestHandler handler;
    for (auto _ : state) {
        const DetectionReply reply = handler.handle(request);
        // A reply with an error, or with a face count in the mask other than one, marks the run as
        // failed rather than timing a wrong path.
        if (!reply.error.isEmpty() || reply.facesInMask.size() != 1)
            state.SkipWithError("the request did not find the face");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_WholeDetectionRequest)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// Receives the card pictures and discards them, so the callback adds almost nothing to the timed
// check.
class DiscardingCallBack final : public CardValidationCallBack
{
public:
    void takePicture(const QImage &image, std::optional<CardValidationClass>, bool) override
    {
        benchmark::DoNotOptimize(image);
    }
};

void BM_CardCheck(benchmark::State &state)
{
    DiscardingCallBack callBack;
    CardValidation validation(cardScreen(ValidationStep::CARDFRONT), callBack, model(state, scene().cards));
    // The frame is built once, outside the timed loop.
    const CameraImage frame = sensorFrame(upright(Qt::gray), 90);
    for (auto _ : state)
        validation.detect(frame);
}
BENCHMARK(BM_CardCheck)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// The iOS path: a 1280 x 720 still photo as the camera writes it, decoded and judged.
void BM_CardCheckStill(benchmark::State &state)
{
    DiscardingCallBack callBack;
    CardValidation validation(cardScreen(ValidationStep::CARDFRONT), callBack, model(state, scene().cards));
    // The JPEG is written once at quality 95; each iteration reads it from disk and decodes it
    // again.
    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("still.jpg"));
    upright(Qt::gray).save(still, "JPG", 95);
    for (auto _ : state)
        validation.detectFromFile(still);
}
BENCHMARK(BM_CardCheckStill)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before the application is created and before any scene is built.
    qputenv("EKYC_BUILD_DIR", EKYC_BUILD_DIR);
    QGuiApplication app(argc, argv);
    // QGuiApplication has already removed its own arguments from argc and argv; Initialize then
    // takes the benchmark flags from what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
