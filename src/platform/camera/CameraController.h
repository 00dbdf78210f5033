#pragma once

#include "platform/camera/CameraControllerSettings.h"
#include "platform/camera/CameraImage.h"
#include "platform/camera/CameraValue.h"

#include <QImage>
#include <QObject>
#include <QPromise>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ekyc {

class CameraException;

// Frame size a preset asks for, as the sensor delivers it (landscape). Max asks for the largest the
// camera offers and is given here as the ultra-high size.
QSize presetResolution(ResolutionPreset preset);

// One opened camera. Made by CameraService::createController, not yet initialised; the owner
// initialises it, uses it and disposes of it (the destructor also releases the device, but cannot
// wait for a recording to be finished). An operation still waiting for the device when the
// controller is disposed of or destroyed ends at once with the disposed error.
//
// Every operation that fails throws CameraException, with one of the codes below. Frames, value
// changes and preview pictures are delivered on the thread that owns the controller (the UI thread).
class CameraController : public QObject
{
    Q_OBJECT
public:
    using ImageHandler = std::function<void(const CameraImage &)>;

    // Error codes of CameraException.
    static constexpr auto cameraAccessDenied = "CameraAccessDenied";
    static constexpr auto cameraNotFound = "cameraNotFound";
    static constexpr auto cameraBusy = "cameraBusy";
    static constexpr auto cameraError = "CameraError";
    static constexpr auto uninitialized = "Uninitialized CameraController";
    static constexpr auto disposed = "Disposed CameraController";
    static constexpr auto captureFailed = "captureFailed";
    static constexpr auto videoRecordingFailed = "videoRecordingFailed";
    static constexpr auto noVideoRecording = "noVideoRecording";
    static constexpr auto imageStreamFailed = "imageStreamFailed";

    explicit CameraController(CameraControllerSettings settings, QObject *parent = nullptr);
    ~CameraController() override;

    const CameraDescription &description() const { return settings_.description; }
    ResolutionPreset resolutionPreset() const { return settings_.preset; }
    bool enableAudio() const { return settings_.enableAudio; }
    const CameraValue &value() const { return value_; }

    // Opens the device with the preset. Throws when the camera is missing, busy or refused.
    QCoro::Task<> initialize();

    // Every new frame goes to `onAvailable` until stopImageStream or dispose. Frames come in the
    // platform's format (YUV 4:2:0, or BGRA 8888 on iOS) unless the implementation was told otherwise.
    QCoro::Task<> startImageStream(ImageHandler onAvailable);
    QCoro::Task<> stopImageStream();

    // Takes a still photo and returns the path of its JPEG file (the camera service's own file; the
    // caller may read, move or remove it). A still that comes when the controller was disposed of or
    // destroyed meanwhile is removed: nobody else learns its path.
    QCoro::Task<QString> takePicture();

    // Readies the encoder so that startVideoRecording starts at once; optional.
    QCoro::Task<> prepareForVideoRecording();
    QCoro::Task<> startVideoRecording();
    // Ends the recording and returns the path of the finished MP4 file. A video that comes when the
    // controller was disposed of or destroyed meanwhile is removed, as a late still is.
    QCoro::Task<QString> stopVideoRecording();

    // Switches this controller to another camera, keeping the preset; a running image stream goes on
    // with the new camera's frames. Not allowed while recording. When the other camera cannot be
    // opened, the controller is left closed, with its own camera to open again.
    QCoro::Task<> setDescription(const CameraDescription &description);

    // Stops the stream and any recording and releases the device. Idempotent; every other operation
    // throws afterwards.
    QCoro::Task<> dispose();

    // The newest picture for the preview, already turned upright; null before the first frame.
    const QImage &previewImage() const { return previewImage_; }

signals:
    void valueChanged();
    void previewImageChanged();

protected:
    [[noreturn]] static void fail(const char *code, const QString &description);

    // What a device does; the checks and the value around each step are the base's. A step that
    // fails throws CameraException. After its first wait the controller may have been disposed of or
    // destroyed: nobody waits for the step any more, and once destroyed it touches nothing of it.

    // Opens the camera description() names and returns the size of its frames as the sensor
    // delivers them. It may change the description to the device's own.
    virtual QCoro::Task<QSize> openDevice() = 0;
    // Called once the value says the camera is open, for a device that shows its frames itself.
    virtual void startFrames() {}
    // Takes a still photo and returns the path of its JPEG file.
    virtual QCoro::Task<QString> capturePicture() = 0;
    virtual QCoro::Task<> startRecording() = 0;
    // Finishes the recording and returns the path of its MP4 file.
    virtual QCoro::Task<QString> finishRecording() = 0;
    // Stops the device, drops an unfinished recording with its file and the stream's handler; safe
    // to call again.
    virtual void release() = 0;

    // Implementations change the value through this so that listeners hear of it.
    void updateValue(const std::function<void(CameraValue &)> &change);
    // Shows an upright picture as the preview; a selfie preview is a mirror (frames, stills and
    // recordings are not).
    void setPreviewImage(const QImage &upright);
    void setSettingsDescription(const CameraDescription &description) { settings_.description = description; }

    bool isStreaming() const { return static_cast<bool>(imageHandler_); }
    // Hands a frame to the stream's handler. The handler is the screen's: its failure must not stop
    // the camera. It may also stop the stream or destroy this controller, so it runs from a copy and
    // the caller must touch nothing of the controller after this returns.
    void deliverFrame(const CameraImage &frame);
    void dropImageHandler() { imageHandler_ = nullptr; }

private:
    CameraControllerSettings settings_;
    CameraValue value_;
    QImage previewImage_;
    ImageHandler imageHandler_;
    bool disposed_ = false;
    // A stop waits for the device to finish the file; the recording counts as running until then.
    bool finishingRecording_ = false;
    // The ends of the device steps callers wait on; the camera's closing ends them all.
    std::vector<std::weak_ptr<QPromise<void>>> stepEnds_;

    // What a device step gives: its value, or true for a step without one.
    template<typename T>
    using StepResult = std::conditional_t<std::is_void_v<T>, bool, T>;

    [[noreturn]] static void failDisposed();
    // Throws once disposed of.
    void requireNotDisposed() const;
    // Throws once disposed of or while not initialised.
    void requireOpen() const;
    void setValue(const CameraValue &value);
    // Opens the device and records it open; when that fails, `failed` runs first unless the
    // controller was closed meanwhile.
    QCoro::Task<> open(std::function<void(const CameraException &)> failed);
    // Waits for a device step and hands on its result or failure. When the controller is disposed of
    // or destroyed first, the wait ends with the disposed error and the step's result, whenever it
    // comes, goes to `unclaimed`; else `ended` runs first, however the step ended.
    template<typename T>
    QCoro::Task<T> awaitDevice(QCoro::Task<T> step, std::function<void()> ended = {},
                               std::function<void(StepResult<T> &)> unclaimed = {});
    void endDeviceWaits();
};

} // namespace ekyc
