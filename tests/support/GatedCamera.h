#pragma once

#include "platform/camera/CameraController.h"
#include "platform/camera/CameraService.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <memory>
#include <vector>

namespace ekyc::test {

// One step of a device, held until the test answers it: a text passes it, an empty one fails it.
// A step still held when the gate goes fails then.
class Gate
{
public:
    Gate() = default;
    Gate(const Gate &) = delete;
    Gate &operator=(const Gate &) = delete;
    ~Gate()
    {
        if (waiting())
            answer({});
    }

    QFuture<QString> wait()
    {
        promise_ = std::make_unique<QPromise<QString>>();
        promise_->start();
        return promise_->future();
    }
    bool waiting() const { return promise_ != nullptr; }
    void answer(const QString &result)
    {
        auto promise = std::move(promise_);
        promise->addResult(result);
        promise->finish();
    }

private:
    std::unique_ptr<QPromise<QString>> promise_;
};

// A device whose every step waits for the test, as a real camera's answers do. Its steps keep the
// gate, not the controller, across the wait: the controller may be gone by then.
class GatedController final : public CameraController
{
public:
    explicit GatedController(Gate &gate,
                             CameraControllerSettings settings = {{QStringLiteral("back"), CameraLensDirection::back, 90},
                                                                  ResolutionPreset::Low,
                                                                  false})
        : CameraController(std::move(settings))
        , gate_(gate)
    {
    }

    // Hands `frame` to the image stream, as a new picture of the sensor.
    void showFrame(const CameraImage &frame)
    {
        if (isStreaming())
            deliverFrame(frame);
    }

protected:
    QCoro::Task<QSize> openDevice() override
    {
        auto opening = passed(gate_);
        const QString answer = co_await std::move(opening);
        if (answer.isEmpty())
            fail(cameraBusy, QStringLiteral("the camera is taken"));
        co_return QSize(320, 240);
    }
    QCoro::Task<QString> capturePicture() override { return answered(gate_, captureFailed); }
    QCoro::Task<> startRecording() override
    {
        auto starting = passed(gate_);
        const QString answer = co_await std::move(starting);
        if (answer.isEmpty())
            fail(videoRecordingFailed, QStringLiteral("the recording did not start"));
    }
    QCoro::Task<QString> finishRecording() override { return answered(gate_, videoRecordingFailed); }
    void release() override { dropImageHandler(); }

private:
    static QCoro::Task<QString> passed(Gate &gate)
    {
        auto waiting = gate.wait();
        co_return co_await waiting;
    }
    static QCoro::Task<QString> answered(Gate &gate, const char *failure)
    {
        auto step = passed(gate);
        const QString answer = co_await std::move(step);
        if (answer.isEmpty())
            fail(failure, QStringLiteral("the device failed"));
        co_return answer;
    }

    Gate &gate_;
};

// Cameras whose controllers are GatedControllers, each with a gate of its own.
class GatedCameraService final : public CameraService
{
public:
    explicit GatedCameraService(QList<CameraDescription> cameras)
        : cameras_(std::move(cameras))
    {
    }

    QCoro::Task<QList<CameraDescription>> availableCameras() override { co_return cameras_; }
    std::unique_ptr<CameraController> createController(const CameraControllerSettings &settings) override
    {
        gates_.push_back(std::make_unique<Gate>());
        auto controller = std::make_unique<GatedController>(*gates_.back(), settings);
        newest_ = controller.get();
        return controller;
    }

    // How many controllers were made.
    int made() const { return static_cast<int>(gates_.size()); }
    Gate &newestGate() { return *gates_.back(); }
    Gate &gate(int index) { return *gates_.at(index); }
    // The newest controller while it exists.
    GatedController *newest() const { return newest_; }

private:
    QList<CameraDescription> cameras_;
    std::vector<std::unique_ptr<Gate>> gates_;
    QPointer<GatedController> newest_;
};

} // namespace ekyc::test
