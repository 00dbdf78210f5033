#pragma once

#include "capture/CaptureCamera.h"
#include "capture/liveness/FaceAnalysis.h"
#include "capture/liveness/LivenessNotifier.h"
#include "core/Throttler.h"
#include "platform/Context.h"
#include "platform/Timer.h"
#include "platform/camera/CameraController.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace ekyc {

// One visit of a liveness page without its widgets: the camera (CaptureCamera), the face analysis, the throttled
// verdicts, the head-turn hints and the recording count-down. Both liveness pages run one; each
// says what happens when a recording starts and when its count-down ends. Everything stops with it:
// timers, the analysis workers, the camera.
class LivenessSession : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // A recording has started, before the button shows it (analytics events).
        std::function<void()> recordingStarted;
        // A centred, valid face while the hints have not ended.
        std::function<void(const QImage &crop)> centredFace;
        // The count-down has run out; the page stops the recording (stopRecording) and goes on.
        std::function<void()> countdownEnded;
    };

    LivenessSession(Context context, LivenessNotifier &holder, QList<CameraDescription> cameras, Hooks hooks,
                    QObject *parent = nullptr);
    ~LivenessSession() override;

    CameraController *controller() const { return m_camera.controller(); }
    bool isCameraReady() const { return m_camera.isReady(); }
    // No camera could be had at the last opening.
    bool hasCameraFailed() const { return m_camera.hasFailed(); }
    int cameraIndex() const { return m_camera.index(); }
    int step() const { return m_step; }
    int countdown() const { return m_countdown; }
    bool hasAnalysis() const { return m_faceValidation != nullptr; }

    // Makes the face analysis for the page's size (mask 0, 173, W, H − 346); once.
    void initAnalysis(QSizeF screenSize);
    // Arms the first reset, 300 ms from now.
    void start();
    // Prepares a new attempt after 300 ms: camera reopened, button disabled, count-down at 7.
    void resetState();
    // A tap on the record button: starts recording when the button is ready.
    QCoro::Task<> startVideoRecording();
    void switchCamera();
    // Stops the count-down and releases the camera; the page stays without one.
    QCoro::Task<> disposeCamera();
    // Ends the recording: the recorded file, or none when no camera is open. Throws CameraException.
    // The session deletes the file when it ends unless discardVideo or handOverVideo came first.
    QCoro::Task<std::optional<QString>> stopRecording();
    // Deletes a recorded file now.
    void discardVideo(const QString &file);
    // The file is someone else's from now on: the session keeps it.
    void handOverVideo(const QString &file);

    void onFaceLivenessCallback(bool valid, const QString &name, const QString &vnMessage);
    void onFaceDetectionCallback(const QImage &crop, bool valid, double percent);

signals:
    // Something the page shows changed.
    void changed();

private:
    // The front camera when the device has one, else the first.
    static int livenessCameraIndex(const QList<CameraDescription> &cameras);
    CaptureCamera::Setup cameraSetup();
    void startTimer();
    void tick();
    void stopTimer();

    Context m_context;
    LivenessNotifier &m_holder;
    Hooks m_hooks;
    // Declared before the camera, whose frames it judges.
    std::unique_ptr<FaceAnalysis> m_faceValidation;
    CaptureCamera m_camera;
    Throttler m_messageThrottler{1000};
    Throttler m_buttonStateThrottler{300};
    Throttler m_hintThrottler{1000};
    int m_step = 0;
    Timer m_timer;
    Timer m_resetDelay;
    int m_countdown;
    // Recorded files not yet deleted or handed over.
    QSet<QString> m_videos;
};

} // namespace ekyc
