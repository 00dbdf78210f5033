/*
 * Holds the state checks, value updates and device waits that every camera device shares, while
 * subclasses supply the device steps. Each public operation first calls requireOpen or
 * requireNotDisposed, then changes the CameraValue through updateValue, and waits for a device
 * step through awaitDevice. awaitDevice starts the step as a detached runStep coroutine and waits
 * only on a QPromise. Either the step or endDeviceWaits finishes that promise, so dispose or
 * destruction can end every pending wait at once while the step keeps running. A still or video
 * that comes after nobody waits for it any more goes to an unclaimed callback that removes its
 * file.
 */
#include "platform/camera/CameraController.h"

#include "platform/Console.h"
#include "platform/camera/CameraService.h"

#include <QFile>
#include <QPointer>

#include <QCoro/QCoroFuture>

#include <exception>
#include <optional>
#include <type_traits>

namespace ekyc {

QSize presetResolution(ResolutionPreset preset)
{
    switch (preset) {
    case ResolutionPreset::Low: return {320, 240};
    case ResolutionPreset::Medium: return {720, 480};
    case ResolutionPreset::High: return {1280, 720};
    case ResolutionPreset::VeryHigh: return {1920, 1080};
    case ResolutionPreset::UltraHigh:
    // UltraHigh and Max share one size; the return after the switch covers a value outside the
    // enum.
    case ResolutionPreset::Max: return {3840, 2160};
    }
    return {1280, 720};
}

CameraController::CameraController(CameraControllerSettings settings, QObject *parent)
    : QObject(parent)
    , settings_(std::move(settings))
{
}

CameraController::~CameraController()
{
    endDeviceWaits();
}

void CameraController::setValue(const CameraValue &value)
{
    value_ = value;
    emit valueChanged();
}

void CameraController::updateValue(const std::function<void(CameraValue &)> &change)
{
    // Works on a copy and assigns it whole: listeners never see a half-made change, and a change
    // that throws leaves value_ as it was.
    CameraValue next = value_;
    change(next);
    setValue(next);
}

void CameraController::setPreviewImage(const QImage &upright)
{
    const bool front = description().lensDirection == CameraLensDirection::front;
    // mirrored(true, false) flips left to right only.
    previewImage_ = front ? upright.mirrored(true, false) : upright;
    emit previewImageChanged();
}

void CameraController::fail(const char *code, const QString &description)
{
    throw CameraException(QString::fromLatin1(code), description);
}

void CameraController::failDisposed()
{
    fail(disposed, QStringLiteral("This camera controller was disposed of."));
}

void CameraController::requireNotDisposed() const
{
    if (disposed_)
        failDisposed();
}

void CameraController::requireOpen() const
{
    requireNotDisposed();
    if (!value().isInitialized)
        fail(uninitialized, QStringLiteral("The camera controller is not initialised."));
}

void CameraController::deliverFrame(const CameraImage &frame)
{
    // The handler may reset imageHandler_ or destroy the controller while it runs; the local copy
    // keeps the callable alive until it returns.
    const ImageHandler handler = imageHandler_;
    const CameraImage shared = frame; // keeps the planes until the handler returns
    try {
        handler(shared);
    } catch (const std::exception &error) {
        Console::print(QStringLiteral("Camera frame handler failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> CameraController::startImageStream(ImageHandler onAvailable)
{
    requireOpen();
    // Only one handler at a time: a second start fails instead of replacing the first.
    if (value().isStreamingImages)
        fail(imageStreamFailed, QStringLiteral("A camera has started streaming images."));
    imageHandler_ = std::move(onAvailable);
    updateValue([](CameraValue &v) { v.isStreamingImages = true; });
    co_return;
}

QCoro::Task<> CameraController::stopImageStream()
{
    requireOpen();
    if (!value().isStreamingImages)
        fail(imageStreamFailed, QStringLiteral("No camera is streaming images."));
    imageHandler_ = nullptr;
    updateValue([](CameraValue &v) { v.isStreamingImages = false; });
    co_return;
}

namespace {

// How a device step ended. `ended` finishes once: when the step ends, or before when the camera
// closes.
template<typename T>
struct StepEnd
{
    // Started at once, so that finishOnce can tell from the future whether it has already
    // finished.
    StepEnd() { ended.start(); }

    QPromise<void> ended;
    using Result = std::conditional_t<std::is_void_v<T>, bool, T>;

    std::optional<Result> result;
    std::exception_ptr failure;
    // Nobody will get the result: `unclaimed` lets it go once it is there.
    bool abandoned = false;
    // Set by awaitDevice to remove a result nobody will take.
    std::function<void(Result &)> unclaimed;
};

void finishOnce(QPromise<void> &ended)
{
    // The step's end and endDeviceWaits may both finish the same promise; this check makes the
    // second one do nothing.
    if (!ended.future().isFinished())
        ended.finish();
}

// Runs on its own until the device's step ends, even when nobody waits for it any more.
template<typename T>
QCoro::Task<> runStep(QCoro::Task<T> step, std::shared_ptr<StepEnd<T>> end)
{
    // Every failure is kept in `failure` so that nothing escapes this detached coroutine; the
    // shared_ptr keeps StepEnd alive until the step ends, even when the waiter and the controller
    // are gone.
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(step);
            end->result.emplace(true);
        } else {
            T result = co_await std::move(step);
            end->result.emplace(std::move(result));
            // The waiter has already given up and returned, so the result is let go here.
            if (end->abandoned && end->unclaimed)
                end->unclaimed(*end->result);
        }
    } catch (...) {
        end->failure = std::current_exception();
    }
    finishOnce(end->ended);
}

} // namespace

template<typename T>
QCoro::Task<T> CameraController::awaitDevice(QCoro::Task<T> step, std::function<void()> ended,
                                             std::function<void(StepResult<T> &)> unclaimed)
{
    QPointer<CameraController> self(this);
    auto end = std::make_shared<StepEnd<T>>();
    end->unclaimed = std::move(unclaimed);
    // Drops entries whose StepEnd is gone, so the list does not grow over many operations.
    std::erase_if(stepEnds_, [](const auto &other) { return other.expired(); });
    // Aliasing shared_ptr: it owns the whole StepEnd but points at its promise, so the weak entry
    // expires only when the StepEnd does.
    stepEnds_.push_back(std::shared_ptr<QPromise<void>>(end, &end->ended));
    // The task is started and not awaited, so the step goes on even when this wait is cut short.
    runStep(std::move(step), end);
    QFuture<void> stepEnded = end->ended.future();
    co_await stepEnded;
    // self is checked first because the controller may have been destroyed during the wait;
    // failDisposed is static and touches nothing of it.
    if (!self || self->disposed_) {
        end->abandoned = true;
        // This covers a result that came between the close and this resumption, which runStep saw
        // as not yet abandoned.
        if (end->result && end->unclaimed)
            end->unclaimed(*end->result);
        failDisposed();
    }
    // Runs only for a live controller that is not disposed of, and before any failure is rethrown.
    if (ended)
        ended();
    if (end->failure)
        std::rethrow_exception(end->failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*end->result);
}

void CameraController::endDeviceWaits()
{
    // Swapped out, so the list is empty afterwards and each pending wait is finished at most once.
    for (const auto &weak : std::exchange(stepEnds_, {})) {
        if (const auto ended = weak.lock())
            finishOnce(*ended);
    }
}

QCoro::Task<> CameraController::open(std::function<void(const CameraException &)> failed)
{
    QPointer<CameraController> self(this);
    QSize previewSize;
    try {
        auto opening = awaitDevice(openDevice());
        previewSize = co_await std::move(opening);
    } catch (const CameraException &error) {
        // self is checked before disposed_, which cannot be read after destruction; the error
        // still goes on to the caller.
        if (self && !disposed_)
            failed(error);
        throw;
    }
    // Reached only after a successful open; it clears an error left by an earlier failed
    // initialize.
    updateValue([&](CameraValue &v) {
        v.isInitialized = true;
        v.previewSize = previewSize;
        v.errorDescription.reset();
    });
    startFrames();
}

QCoro::Task<> CameraController::initialize()
{
    requireNotDisposed();
    // A second initialize on an open controller returns without touching the device.
    if (value().isInitialized)
        co_return;
    auto opening = open([this](const CameraException &error) {
        updateValue([&](CameraValue &v) { v.errorDescription = error.description; });
    });
    co_await std::move(opening);
}

QCoro::Task<> CameraController::setDescription(const CameraDescription &description)
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("Cannot switch cameras while recording."));
    // release() drops the stream's handler, so the handler is saved first and put back.
    const ImageHandler handler = imageHandler_;
    const CameraDescription previous = settings_.description;
    release();
    imageHandler_ = handler; // the stream goes on with the other camera's frames
    settings_.description = description;
    updateValue([](CameraValue &v) { v.isInitialized = false; });
    // isInitialized stays false from the update above, so after a failure the caller must
    // initialize again.
    auto opening = open([this, previous](const CameraException &) {
        settings_.description = previous;
        imageHandler_ = nullptr;
        updateValue([](CameraValue &v) { v.isStreamingImages = false; });
    });
    co_await std::move(opening);
}

QCoro::Task<QString> CameraController::takePicture()
{
    requireOpen();
    if (value().isTakingPicture)
        fail(captureFailed, QStringLiteral("Previous capture has not returned yet."));
    // Set before the wait so that a second takePicture fails at once; the ended callback clears it
    // whether the capture succeeded or failed.
    updateValue([](CameraValue &v) { v.isTakingPicture = true; });
    auto capturing = awaitDevice(
        capturePicture(), [this] { updateValue([](CameraValue &v) { v.isTakingPicture = false; }); },
        // A still nobody learns the path of would stay behind.
        [](QString &still) { QFile::remove(still); });
    co_return co_await std::move(capturing);
}

QCoro::Task<> CameraController::prepareForVideoRecording()
{
    requireOpen();
    co_return;
}

QCoro::Task<> CameraController::startVideoRecording()
{
    requireOpen();
    if (value().isRecordingVideo)
        fail(videoRecordingFailed, QStringLiteral("A video recording is already started."));
    auto starting = awaitDevice(startRecording());
    co_await std::move(starting);
    // Set only after the device has started, so a failed start leaves it false.
    updateValue([](CameraValue &v) { v.isRecordingVideo = true; });
}

QCoro::Task<QString> CameraController::stopVideoRecording()
{
    requireOpen();
    // During the wait for the file, isRecordingVideo is still true; finishingRecording_ makes a
    // second stop fail at once instead of asking the device twice.
    if (!value().isRecordingVideo || finishingRecording_)
        fail(noVideoRecording, QStringLiteral("The video is not recording."));
    finishingRecording_ = true;
    auto finishing = awaitDevice(
        finishRecording(),
        [this] {
            finishingRecording_ = false;
            updateValue([](CameraValue &v) { v.isRecordingVideo = false; });
        },
        // A face video nobody learns the path of would stay behind.
        [](QString &video) { QFile::remove(video); });
    co_return co_await std::move(finishing);
}

QCoro::Task<> CameraController::dispose()
{
    if (disposed_)
        co_return;
    // Set before release and endDeviceWaits so that each waiter they end sees disposed_ and fails
    // with the disposed error.
    disposed_ = true;
    release();
    // Replaces the value with a default CameraValue and tells listeners.
    setValue({});
    endDeviceWaits();
    co_return;
}

} // namespace ekyc
