#include "capture/liveness/LivenessSession.h"

#include "capture/liveness/LivenessRules.h"
#include "core/AppConfig.h"
#include "core/EventHelper.h"
#include "core/Module.h"
#include "core/ToastHelper.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/camera/CameraService.h"

#include <QFile>

namespace ekyc {

namespace {

const int resetDelayMs = 300;

QCoro::Task<> disposeController(std::unique_ptr<CameraController> controller)
{
    auto releasing = controller->dispose();
    co_await std::move(releasing);
}

} // namespace

LivenessSession::LivenessSession(Context context, LivenessNotifier &holder, QList<CameraDescription> cameras,
                                 Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_holder(holder)
    , m_cameras(std::move(cameras))
    , m_hooks(std::move(hooks))
    , m_cameraIndex(livenessCameraIndex(m_cameras))
    , m_countdown(LivenessRules::recordingSeconds)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &Timer::timeout, this, &LivenessSession::tick);
    m_resetDelay.setSingleShot(true);
    m_resetDelay.setInterval(resetDelayMs);
    connect(&m_resetDelay, &Timer::timeout, this, [this] {
        m_step = 0;
        if (const auto camera = currentCamera())
            fireAndForget(onNewCameraSelected(this, *camera));
        m_holder.clearData();
        m_holder.setLivenessMessage(QStringLiteral("Vui lòng đưa mặt vào khung hình"));
        m_holder.setSaptureButtonState(LivenessNotifier::notReady);
        stopTimer();
        m_countdown = LivenessRules::recordingSeconds;
        emit changed();
    });
}

LivenessSession::~LivenessSession()
{
    m_messageThrottler.dispose();
    m_buttonStateThrottler.dispose();
    m_hintThrottler.dispose();
    stopTimer();
    releaseController();
    // A face video outlives neither its visit nor the module.
    for (const QString &file : std::as_const(m_videos))
        QFile::remove(file);
}

int LivenessSession::livenessCameraIndex(const QList<CameraDescription> &cameras)
{
    for (int i = 0; i < cameras.size(); ++i)
        if (cameras[i].lensDirection == CameraLensDirection::front)
            return i;
    return 0;
}

std::optional<CameraDescription> LivenessSession::currentCamera() const
{
    if (m_cameraIndex < 0 || m_cameraIndex >= m_cameras.size())
        return std::nullopt;
    return m_cameras[m_cameraIndex];
}

void LivenessSession::initAnalysis(QSizeF screenSize)
{
    if (m_faceValidation)
        return;
    SdkConfig config;
    config.screenSize = screenSize;
    config.maskView = MaskView{0, 173, screenSize.width(), screenSize.height() - 346};
    config.validationStep = ValidationStep::CARDBACK;
    config.camera = currentCamera().value_or(CameraDescription());
    QPointer<LivenessSession> self(this);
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

QCoro::Task<> LivenessSession::onNewCameraSelected(QPointer<LivenessSession> self, CameraDescription camera)
{
    if (!self || self->m_isInitingCamera)
        co_return;
    self->m_isInitingCamera = true;
    if (self->m_controller) {
        auto releasing = disposeController(std::move(self->m_controller));
        co_await std::move(releasing);
        if (!self)
            co_return;
    }
    CameraController *controller = nullptr;
    try {
        CameraService *service = Module::cameraService();
        if (!service)
            throw CameraException(QString::fromLatin1(CameraController::cameraNotFound),
                                  QStringLiteral("No camera service"));
        self->m_controller = service->createController(AppConfig::getCameraControllerLiveness(camera));
        controller = self->m_controller.get();
        connect(controller, &CameraController::valueChanged, self, &LivenessSession::changed);
        auto initialising = controller->initialize();
        co_await std::move(initialising);
        if (self && self->m_controller.get() == controller)
            self->m_isCameraReady = true;
    } catch (const std::exception &error) {
        // The preview stays empty; a reset or a switch tries again.
        Console::print(QStringLiteral("Liveness camera: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    emit self->changed();
    if (controller && self->m_controller.get() == controller && controller->value().isInitialized) {
        fireAndForget(controller->startImageStream([self](const CameraImage &frame) {
            if (self && self->m_faceValidation)
                self->m_faceValidation->runDetect(frame);
        }));
    }
    self->m_isInitingCamera = false;
}

void LivenessSession::switchCamera()
{
    if (m_cameras.size() < 2)
        return;
    m_isCameraReady = false;
    emit changed();
    m_cameraIndex = m_cameraIndex == 0 ? 1 : 0;
    const CameraDescription camera = m_cameras[m_cameraIndex];
    fireAndForget(onNewCameraSelected(this, camera));
    if (m_faceValidation)
        m_faceValidation->changeCamera(camera);
}

QCoro::Task<> LivenessSession::disposeCamera()
{
    stopTimer();
    m_isCameraReady = false;
    emit changed();
    if (m_controller) {
        auto releasing = disposeController(std::move(m_controller));
        co_await std::move(releasing);
    }
}

void LivenessSession::releaseController()
{
    m_isCameraReady = false;
    if (m_controller)
        fireAndForget(disposeController(std::move(m_controller)));
}

QCoro::Task<> LivenessSession::startVideoRecording()
{
    if (m_holder.captureButtonState() != LivenessNotifier::ready)
        co_return;
    if (!m_controller || !m_controller->value().isInitialized) {
        ToastHelper::showError(m_context, QStringLiteral("Lỗi, không tìm thấy camera"));
        co_return;
    }
    if (m_controller->value().isRecordingVideo)
        co_return;
    QPointer<LivenessSession> self(this);
    CameraController *controller = m_controller.get();
    try {
        auto preparing = controller->prepareForVideoRecording();
        co_await std::move(preparing);
        if (!self || self->m_controller.get() != controller)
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
    m_holder.setSaptureButtonState(LivenessNotifier::recording);
    startTimer();
}

void LivenessSession::startTimer()
{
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
    if (!m_controller)
        co_return std::nullopt;
    QPointer<LivenessSession> self(this);
    auto stopping = m_controller->stopVideoRecording();
    const QString file = co_await std::move(stopping);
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
    m_videos.remove(file);
}

void LivenessSession::onFaceLivenessCallback(bool, const QString &name, const QString &)
{
    const int state = m_holder.captureButtonState();
    if (state != LivenessNotifier::notReady && state != LivenessNotifier::ready)
        return;
    const LivenessRules::Verdict verdict = LivenessRules::verdict(name);
    m_buttonStateThrottler.run([&] { m_holder.setSaptureButtonState(verdict.buttonState); });
    m_messageThrottler.run([&] { m_holder.setLivenessMessage(verdict.message); });
}

void LivenessSession::onFaceDetectionCallback(const QImage &crop, bool valid, double percent)
{
    if (m_holder.captureButtonState() != LivenessNotifier::recording)
        return;
    const QString hint = LivenessRules::hint(m_step);
    const bool centred = LivenessRules::isCentredFace(m_step, valid, percent);
    const int next = LivenessRules::nextStep(m_step, valid, percent);
    if (next != m_step) {
        m_step = next;
        emit changed();
    }
    if (centred && m_hooks.centredFace)
        m_hooks.centredFace(crop);
    m_hintThrottler.run([&] { m_holder.setLivenessMessage(hint); });
}

} // namespace ekyc
