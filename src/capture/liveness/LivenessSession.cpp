/*
 * Runs one visit's recording cycle. The camera's frames go to the face analysis. Its liveness
 * verdicts set the record button and the message through throttlers, but only while the button is
 * notReady or ready; its detections drive the head-turn step and hints, but only while recording.
 * startVideoRecording puts the shared holder into recording and starts a one-second tick; when the
 * count-down runs out, the countdownEnded hook runs and the page calls stopRecording. Recorded
 * files stay in m_videos until they are discarded or handed over, and the destructor deletes the
 * rest.
 */
#include "capture/liveness/LivenessSession.h"

#include "capture/liveness/LivenessRules.h"
#include "core/AppConfig.h"
#include "core/EventHelper.h"
#include "core/ToastHelper.h"
#include "platform/camera/CameraService.h"

#include <QFile>

namespace ekyc {

namespace {

// Used both by start() and inside resetState, so a new visit waits 300 + 300 = 600 ms before the
// reset runs.
const int resetDelayMs = 300;

} // namespace

LivenessSession::LivenessSession(Context context, LivenessNotifier &holder, QList<CameraDescription> cameras,
                                 Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_holder(holder)
    , m_hooks(std::move(hooks))
    , m_camera(cameras, livenessCameraIndex(cameras), cameraSetup())
    , m_countdown(LivenessRules::recordingSeconds)
{
    // Camera changes count as session changes, so the page rebuilds.
    connect(&m_camera, &CaptureCamera::changed, this, &LivenessSession::changed);
    m_timer.setInterval(1000);
    connect(&m_timer, &Timer::timeout, this, &LivenessSession::tick);
    m_resetDelay.setSingleShot(true);
    m_resetDelay.setInterval(resetDelayMs);
    // Clears the holder and then sets the prompt. The step goes back to 0 and the count-down back
    // to recordingSeconds, and stopping the tick keeps a reset that comes mid-recording from
    // counting on.
    connect(&m_resetDelay, &Timer::timeout, this, [this] {
        m_step = 0;
        m_camera.open();
        m_holder.clearData();
        m_holder.setLivenessMessage(QStringLiteral("Vui lòng đưa mặt vào khung hình"));
        m_holder.setSaptureButtonState(LivenessNotifier::notReady);
        stopTimer();
        m_countdown = LivenessRules::recordingSeconds;
        emit changed();
    });
}

// After this body, members are destroyed in reverse order of declaration, so the camera goes
// before m_faceValidation.
LivenessSession::~LivenessSession()
{
    m_messageThrottler.dispose();
    m_buttonStateThrottler.dispose();
    m_hintThrottler.dispose();
    stopTimer();
    // A face video outlives neither its visit nor the module.
    for (const QString &file : std::as_const(m_videos))
        QFile::remove(file);
}

// Returns the first front-facing entry; a list without a front lens, or an empty one, gives 0.
int LivenessSession::livenessCameraIndex(const QList<CameraDescription> &cameras)
{
    for (int i = 0; i < cameras.size(); ++i)
        if (cameras[i].lensDirection == CameraLensDirection::front)
            return i;
    return 0;
}

CaptureCamera::Setup LivenessSession::cameraSetup()
{
    CaptureCamera::Setup setup;
    setup.settings = &AppConfig::getCameraControllerLiveness;
    // Captures a QPointer, not this. A frame that comes after the session is destroyed, or before
    // initAnalysis, is dropped.
    setup.onFrame = [self = QPointer<LivenessSession>(this)](const CameraImage &frame) {
        if (self && self->m_faceValidation)
            self->m_faceValidation->runDetect(frame);
    };
    setup.errorPrefix = QStringLiteral("Liveness camera: ");
    return setup;
}

void LivenessSession::initAnalysis(QSizeF screenSize)
{
    if (m_faceValidation)
        return;
    SdkConfig config;
    config.screenSize = screenSize;
    // On an 800-high page the mask is 0, 173, W, 454, which leaves 173 off the top and 173 off the
    // bottom.
    config.maskView = MaskView{0, 173, screenSize.width(), screenSize.height() - 346};
    config.validationStep = ValidationStep::CARDBACK;
    // An empty CameraDescription is used when the camera has no current device.
    config.camera = m_camera.current().value_or(CameraDescription());
    QPointer<LivenessSession> self(this);
    // Both callbacks check the QPointer and drop results once the session is gone. The detection
    // callback keeps only the crop, the validity and the percent.
    m_faceValidation = FaceAnalysis::create(
        config,
        [self](const std::vector<Detection> &, const QImage &crop, bool valid, const QString &, const QString &,
               double percent) {
            if (self)
                self->onFaceDetectionCallback(crop, valid, percent);
        },
        [self](bool valid, const QString &name, const QString &vnMessage) {
            if (self)
                self->onFaceLivenessCallback(valid, name, vnMessage);
        });
}

void LivenessSession::start()
{
    Timer::singleShot(resetDelayMs, this, [this] { resetState(); });
}

void LivenessSession::resetState()
{
    m_resetDelay.start();
}

void LivenessSession::switchCamera()
{
    // The analysis learns of a new camera only when switchCamera returns one and initAnalysis has
    // already run.
    const std::optional<CameraDescription> camera = m_camera.switchCamera();
    if (camera && m_faceValidation)
        m_faceValidation->changeCamera(*camera);
}

QCoro::Task<> LivenessSession::disposeCamera()
{
    // Stops the count-down first, so no tick reaches countdownEnded while the camera is being
    // released.
    stopTimer();
    auto releasing = m_camera.release();
    co_await std::move(releasing);
}

QCoro::Task<> LivenessSession::startVideoRecording()
{
    // A tap does nothing unless the shared state is ready, so taps during recording or processing
    // are ignored.
    if (m_holder.captureButtonState() != LivenessNotifier::ready)
        co_return;
    CameraController *controller = m_camera.controller();
    if (!controller || !controller->value().isInitialized) {
        ToastHelper::showError(m_context, QStringLiteral("Lỗi, không tìm thấy camera"));
        co_return;
    }
    if (controller->value().isRecordingVideo)
        co_return;
    // The session can be deleted during either await; self tells afterwards whether this is still
    // alive.
    QPointer<LivenessSession> self(this);
    try {
        auto preparing = controller->prepareForVideoRecording();
        co_await std::move(preparing);
        // Also stops if the camera was switched or reopened while preparing, so recording never
        // starts on a controller the session no longer holds.
        if (!self || self->m_camera.controller() != controller)
            co_return;
        auto starting = controller->startVideoRecording();
        co_await std::move(starting);
    } catch (const CameraException &) {
        if (self)
            ToastHelper::showError(m_context, QStringLiteral("Lỗi, không quay được video"));
        co_return;
    }
    if (!self)
        co_return;
    if (m_hooks.recordingStarted)
        m_hooks.recordingStarted();
    // Once the state is recording, liveness verdicts no longer touch the button, and detections
    // begin to drive the hints.
    m_holder.setSaptureButtonState(LivenessNotifier::recording);
    startTimer();
}

void LivenessSession::startTimer()
{
    // Step −1 makes the first hint the centring prompt until a valid frame moves the step.
    m_step = -1;
    emit changed();
    m_timer.start();
}

void LivenessSession::stopTimer()
{
    m_timer.stop();
}

void LivenessSession::tick()
{
    // From 7, ticks one to seven bring the count-down to 0. The eighth tick, about eight seconds
    // after the start, stops the timer and runs countdownEnded; the count-down stays at 0 until
    // the next reset.
    if (m_countdown != 0) {
        --m_countdown;
        emit changed();
        return;
    }
    stopTimer();
    if (m_hooks.countdownEnded)
        m_hooks.countdownEnded();
}

QCoro::Task<std::optional<QString>> LivenessSession::stopRecording()
{
    // With no controller, nothing is stopped and no file is returned.
    if (!m_camera.controller())
        co_return std::nullopt;
    QPointer<LivenessSession> self(this);
    auto stopping = m_camera.controller()->stopVideoRecording();
    // An exception from stopping reaches the caller, and no file is added to m_videos.
    const QString file = co_await std::move(stopping);
    // The session died during the stop, so no destructor will ever delete this file; it is removed
    // here.
    if (!self) {
        QFile::remove(file);
        co_return std::nullopt;
    }
    m_videos.insert(file);
    co_return file;
}

void LivenessSession::discardVideo(const QString &file)
{
    QFile::remove(file);
    m_videos.remove(file);
}

void LivenessSession::handOverVideo(const QString &file)
{
    // Only forgets the file; it stays on disk for whoever takes it.
    m_videos.remove(file);
}

void LivenessSession::onFaceLivenessCallback(bool, const QString &name, const QString &)
{
    const int state = m_holder.captureButtonState();
    // Verdicts are ignored during recording and processing, so the recording flow alone sets the
    // button and the message then.
    if (state != LivenessNotifier::notReady && state != LivenessNotifier::ready)
        return;
    const LivenessRules::Verdict verdict = LivenessRules::verdict(name);
    // Separate throttlers, built with 300 and 1000, limit the button and the message each on its
    // own.
    m_buttonStateThrottler.run([&] { m_holder.setSaptureButtonState(verdict.buttonState); });
    m_messageThrottler.run([&] { m_holder.setLivenessMessage(verdict.message); });
}

void LivenessSession::onFaceDetectionCallback(const QImage &crop, bool valid, double percent)
{
    // Detections matter only while recording.
    if (m_holder.captureButtonState() != LivenessNotifier::recording)
        return;
    // The hint is taken from the step before this frame moves it, so the message lags one
    // detection behind a step change.
    const QString hint = LivenessRules::hint(m_step);
    const bool centred = LivenessRules::isCentredFace(m_step, valid, percent);
    const int next = LivenessRules::nextStep(m_step, valid, percent);
    // Emits only on an actual step change.
    if (next != m_step) {
        m_step = next;
        emit changed();
    }
    if (centred && m_hooks.centredFace)
        m_hooks.centredFace(crop);
    m_hintThrottler.run([&] { m_holder.setLivenessMessage(hint); });
}

} // namespace ekyc
