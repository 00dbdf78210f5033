// The file-fed camera: frame delivery at 1280 x 720 and 30 frames a second, and recording 7 s of
// 720p into H.264. Run by hand: build/tests/bench/bench_camera
//
// core_share: CPU seconds spent per second of camera time (1 = one core busy); below 1 keeps up.
#include "platform/camera/CameraController.h"
#include "platform/camera/FileCameraService.h"
#include "platform/camera/VideoCodecs.h"

#include "FakeClock.h"
#include "WaitForTask.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ekyc;

namespace {

const QString faces = QStringLiteral(EKYC_BUILD_DIR "/assets/camera/front");

// Streams frames of `folder` in `format` through a controller, one frame per iteration.
void deliver(benchmark::State &state, const QString &folder, ImageFormatGroup format)
{
    FakeClock clock;
    FileCameraService service({FileCameraService::Kind::Pictures, folder, CameraLensDirection::front, 270, format});
    const auto cameras = waitForTask(service.availableCameras());
    auto controller = service.createController({cameras.first(), ResolutionPreset::High, false});
    waitForTask(controller->initialize());
    std::size_t bytes = 0;
    waitForTask(controller->startImageStream([&](const CameraImage &frame) {
        for (const Plane &plane : frame.planes)
            bytes += std::size_t(plane.bytes.size());
    }));
    for (auto _ : state)
        clock.advance(33);
    benchmark::DoNotOptimize(bytes);
    state.counters["core_share"] = benchmark::Counter(double(state.iterations()) / 30.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The demo's 170-picture face loop, read picture by picture.
void BM_DeliverFaceLoopYuv420(benchmark::State &state)
{
    deliver(state, faces, ImageFormatGroup::yuv420);
}
BENCHMARK(BM_DeliverFaceLoopYuv420)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeliverFaceLoopBgra(benchmark::State &state)
{
    deliver(state, faces, ImageFormatGroup::bgra8888);
}
BENCHMARK(BM_DeliverFaceLoopBgra)->Unit(benchmark::kMillisecond)->UseRealTime();

// A few pictures, kept decoded: the cost of turning and converting alone.
void deliverKept(benchmark::State &state, ImageFormatGroup format)
{
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i)
        QImage(QDir(faces).filePath(QStringLiteral("face%1.jpg").arg(40 * i + 1, 3, 10, QLatin1Char('0'))))
            .save(dir.filePath(QStringLiteral("%1.png").arg(i)));
    deliver(state, dir.path(), format);
}

void BM_DeliverKeptPicturesYuv420(benchmark::State &state)
{
    deliverKept(state, ImageFormatGroup::yuv420);
}
BENCHMARK(BM_DeliverKeptPicturesYuv420)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeliverKeptPicturesBgra(benchmark::State &state)
{
    deliverKept(state, ImageFormatGroup::bgra8888);
}
BENCHMARK(BM_DeliverKeptPicturesBgra)->Unit(benchmark::kMillisecond)->UseRealTime();

// 210 frames (7 s at 30 fps) of 1280 x 720 into an H.264 MP4, on the encoder's one thread.
void BM_RecordSevenSeconds720p(benchmark::State &state)
{
    std::vector<QImage> pictures;
    for (int i = 0; i < 170; i += 6) {
        QImage face(QDir(faces).filePath(QStringLiteral("face%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'))));
        pictures.push_back(face.scaled(1280, 720, Qt::KeepAspectRatioByExpanding).copy(0, 0, 1280, 720)
                               .convertToFormat(QImage::Format_RGB32));
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString file = dir.filePath(QStringLiteral("seven.mp4"));
        const auto writer = VideoCodecsPlugin::load().openEncoder(file, {1280, 720}, 30);
        for (int i = 0; i < 210; ++i)
            writer->write(pictures[std::size_t(i) % pictures.size()]);
        writer->finish();
    }
    state.counters["core_share"] = benchmark::Counter(double(state.iterations()) * 7.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordSevenSeconds720p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
