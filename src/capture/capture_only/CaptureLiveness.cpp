#include "capture/capture_only/CaptureLiveness.h"

#include "capture/capture_only/CaptureClose.h"
#include "capture/capture_only/CaptureLivenessNotifier.h"
#include "capture/CaptureOutput.h"
#include "capture/liveness/LivenessSession.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

namespace ekyc {

LivenessNotifier &CaptureLiveness::holder()
{
    return watch<CaptureLivenessNotifier>();
}

void CaptureLiveness::initState()
{
    LivenessPage::initState();
    // A visit sends its own face, never one kept by an earlier visit.
    context().read<CaptureLivenessNotifier>().setCaptureLivenessImage(QImage());
}

void CaptureLiveness::recordingStarted()
{
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
    EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
    context().read<CaptureLivenessNotifier>().setIsCapturedLivenessImage();
}

void CaptureLiveness::centredFace(const QImage &crop)
{
    context().read<CaptureLivenessNotifier>().setCaptureLivenessImage(crop);
}

void CaptureLiveness::countdownEnded()
{
    fireAndForget(finishRecording(this));
}

void CaptureLiveness::closeTapped()
{
    fireAndForget(close(this));
}

QCoro::Task<> CaptureLiveness::finishRecording(QPointer<CaptureLiveness> page)
{
    if (!page || !page->session())
        co_return;
    auto &holder = page->context().read<CaptureLivenessNotifier>();
    const Context context = page->context();
    const NewestUpload::Ticket upload = holder.startUpload();
    std::optional<std::runtime_error> failure;
    std::optional<QString> file;
    try {
        auto stopping = page->session()->stopRecording();
        file = co_await std::move(stopping);
        // No file: the camera went with the close; the page is leaving.
        if (!file || !page || !page->session())
            co_return;
        if (!upload.isCurrent()) {
            page->session()->discardVideo(*file);
            co_return;
        }
        // The result hands the video's path to the host, which may read it after the page is gone.
        page->session()->handOverVideo(*file);
        holder.setLivenessMessage(QStringLiteral("Đang xử lý video"));
        holder.setSaptureButtonState(LivenessNotifier::processing);
        auto sending = holder.sendResult(context, *file, upload);
        co_await std::move(sending);
    } catch (const std::exception &error) {
        // The video went with the failure.
        failure.emplace(error.what());
    }
    // Closed meanwhile: the page is where the close left it.
    if (!page || !page->session() || !upload.isCurrent())
        co_return;
    if (failure) {
        // Nothing went to the host: the customer records again.
        CaptureOutput::reportFailure(context, "Liveness video", *failure);
        page->session()->resetState();
        co_return;
    }
    NavigatorHelper::pushReplacementNamed(context, QStringLiteral("/"));
}

QCoro::Task<> CaptureLiveness::close(QPointer<CaptureLiveness> page)
{
    auto releasing = page->session()->disposeCamera();
    co_await std::move(releasing);
    if (page)
        fireAndForget(onBackPressed(page));
}

QCoro::Task<> CaptureLiveness::onBackPressed(QPointer<CaptureLiveness> page)
{
    if (!page || !page->mounted())
        co_return;
    if (page->session())
        fireAndForget(page->session()->disposeCamera());
    const Context context = page->context();
    // The page's navigator outlives the page while the host answers.
    const Context navigator = Context::of(&context.navigator());
    context.unfocus();
    auto leaving = CaptureClose::leaveModule(navigator, QStringLiteral("close_liveness"));
    const bool left = co_await std::move(leaving);
    // Not left: the page stays, without its camera.
    if (!left && page)
        page->allowLeavingAgain();
}

} // namespace ekyc
