#pragma once

#include "platform/camera/CameraController.h"

#include <QCameraDevice>
#include <QTemporaryDir>

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaRecorder;
class QVideoFrame;
class QVideoSink;

namespace ekyc {

// One camera through Qt Multimedia: QVideoSink for frames, QImageCapture for stills and
// QMediaRecorder for H.264 MP4 recordings.
class QtCameraController : public CameraController
{
    Q_OBJECT
public:
    QtCameraController(CameraControllerSettings settings, std::shared_ptr<QTemporaryDir> output);
    ~QtCameraController() override;

    QCoro::Task<> initialize() override;
    QCoro::Task<QString> takePicture() override;
    QCoro::Task<> startVideoRecording() override;
    QCoro::Task<QString> stopVideoRecording() override;
    QCoro::Task<> setDescription(const CameraDescription &description) override;

    static CameraLensDirection lensOf(const QCameraDevice &device);

protected:
    void release() override;

private:
    QCoro::Task<> openCamera();
    void onFrame(const QVideoFrame &videoFrame);

    std::shared_ptr<QTemporaryDir> output_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QImageCapture> imageCapture_;
    std::unique_ptr<QMediaRecorder> recorder_;
    CameraImage frame_;
    int filesMade_ = 0;
};

} // namespace ekyc
