#pragma once

#include "platform/OwnedTemporaryDirectory.h"
#include "platform/camera/CameraController.h"

#include <QCameraDevice>

#include <memory>
#include <vector>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaRecorder;
class QVideoFrame;
class QVideoSink;

namespace ekyc {

class DeviceAnswer;

// One camera through Qt Multimedia: QVideoSink for frames, QImageCapture for stills and
// QMediaRecorder for H.264 MP4 recordings.
class QtCameraController : public CameraController
{
    Q_OBJECT
public:
    QtCameraController(CameraControllerSettings settings, std::shared_ptr<OwnedTemporaryDirectory> output);
    ~QtCameraController() override;

    static CameraLensDirection lensOf(const QCameraDevice &device);

protected:
    QCoro::Task<QSize> openDevice() override;
    QCoro::Task<QString> capturePicture() override;
    QCoro::Task<> startRecording() override;
    QCoro::Task<QString> finishRecording() override;
    void release() override;

private:
    void onFrame(const QVideoFrame &videoFrame);
    // The answer a device step waits for from `from`; release() fails the ones still awaited.
    std::shared_ptr<DeviceAnswer> expectAnswer(QObject *from);

    std::shared_ptr<OwnedTemporaryDirectory> output_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QImageCapture> imageCapture_;
    std::unique_ptr<QMediaRecorder> recorder_;
    CameraImage frame_;
    int filesMade_ = 0;
    std::vector<std::weak_ptr<DeviceAnswer>> answers_;
};

} // namespace ekyc
