#pragma once

#include "platform/Timer.h"
#include "platform/camera/CameraController.h"
#include "platform/camera/FileCameraService.h"

#include <memory>

namespace ekyc {

class FrameSource;
class VideoRecorder;

// One camera of FileCameraService: shows its source's pictures at the service's frame rate.
class FileCameraController : public CameraController
{
    Q_OBJECT
public:
    FileCameraController(CameraControllerSettings settings, std::shared_ptr<FileCameraService::State> state);
    ~FileCameraController() override;

protected:
    QCoro::Task<QSize> openDevice() override;
    void startFrames() override;
    QCoro::Task<QString> capturePicture() override;
    QCoro::Task<> startRecording() override;
    QCoro::Task<QString> finishRecording() override;
    void release() override;

private:
    void showNextFrame();
    QSize uprightSize() const;

    std::shared_ptr<FileCameraService::State> state_;
    std::unique_ptr<FrameSource> source_;
    std::unique_ptr<VideoRecorder> recorder_;
    Timer timer_;
    QImage picture_;
    // The last frame streamed; its memory serves the next one unless the handler kept a copy.
    CameraImage frame_;
    QString claimed_;
};

} // namespace ekyc
