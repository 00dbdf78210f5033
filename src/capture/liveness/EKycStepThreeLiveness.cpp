/*
 * Drives the face-video step once the count-down ends: stops recording, uploads the file through
 * the notifier and reacts to its verdict. Each upload holds a NewestUpload ticket, and after every
 * await the code checks both the QPointer to the page and ticket.isCurrent(), so a destroyed page
 * or a left visit never acts on a late answer. An accepted video releases the camera and pushes
 * the next route, a failed upload offers a retry without counting, and a refused one increments
 * m_errorCount. The slots start the static coroutines with fireAndForget, passing the page as a
 * QPointer.
 */
#include "capture/liveness/EKycStepThreeLiveness.h"

#include "capture/liveness/EKycStepThreeLivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "components/EKycAlertDialog.h"
#include "core/EventHelper.h"
#include "core/FailureText.h"
#include "core/NavigatorHelper.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

namespace ekyc {

LivenessNotifier &EKycStepThreeLiveness::holder()
{
    return watch<EKycStepThreeLivenessNotifier>();
}

void EKycStepThreeLiveness::countdownEnded()
{
    // A static coroutine taking a QPointer, because the page can be destroyed while it is
    // suspended.
    fireAndForget(finishRecording(this));
}

void EKycStepThreeLiveness::closeTapped()
{
    fireAndForget(close(this));
}

void EKycStepThreeLiveness::recordingStarted()
{
    // Only the first recording in this page object's life logs the start events; every later one
    // logs a retry.
    if (m_errorCount == 0) {
        EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
        EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
    } else {
        EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_RETRY"));
    }
}

QCoro::Task<> EKycStepThreeLiveness::finishRecording(QPointer<EKycStepThreeLiveness> page)
{
    using UploadResult = EKycStepThreeLivenessNotifier::UploadResult;
    // Without a session there is no recording to stop.
    if (!page || !page->session())
        co_return;
    auto &holder = page->context().read<EKycStepThreeLivenessNotifier>();
    const Context context = page->context();
    // Each later await tests this ticket to tell whether this visit is still the current one.
    const NewestUpload::Ticket upload = holder.startUpload();
    std::optional<QString> file;
    UploadResult result;
    try {
        auto stopping = page->session()->stopRecording();
        file = co_await std::move(stopping);
        // A missing file is answered below with defaultErrorMessage; a stale ticket or a vanished
        // page skips the upload and leaves result default-built.
        if (file && upload.isCurrent() && page && page->session()) {
            holder.setLivenessMessage(QStringLiteral("Đang xử lý video"));
            holder.setSaptureButtonState(LivenessNotifier::processing);
            auto uploading = holder.uploadVideo(context, *file, upload);
            result = co_await std::move(uploading);
        }
    } catch (const std::exception &error) {
        Console::print(QStringLiteral("Liveness video failed: ") + QString::fromUtf8(error.what()));
        // Any exception from stopping or uploading resets result to its default, which the checks
        // below then judge like any other result.
        result = UploadResult{};
    }
    // A page that went meanwhile took its video with it.
    if (!page || !page->session())
        co_return;
    // The local video is removed whatever the outcome, but only while the page and its session
    // still exist.
    if (file)
        page->session()->discardVideo(*file);
    // The customer left the page meanwhile: the answer changes nothing, here or on a newer visit.
    if (!upload.isCurrent())
        co_return;
    if (!file) {
        auto showing = handleVideoError(page, defaultErrorMessage, upload);
        co_await std::move(showing);
        co_return;
    }
    if (result.verdict == UploadResult::failed) {
        // Not the customer's attempt that failed: told as a failure and offered again, not counted.
        auto showing = handleVideoError(page, result.message.isEmpty() ? generalFailureText() : result.message,
                                        upload);
        co_await std::move(showing);
        co_return;
    }
    if (result.verdict == UploadResult::accepted) {
        // The camera is released before navigating, and the ticket is checked again because the
        // release is awaited.
        auto releasing = page->session()->disposeCamera();
        co_await std::move(releasing);
        if (!page || !upload.isCurrent())
            co_return;
        NavigatorHelper::pushNamedWithCallback(page->context(), [page] {
            // Back from step 4.1: a fresh attempt rather than a count-down already at zero.
            if (page && page->session())
                page->session()->resetState();
        });
        co_return;
    }
    Console::print(QStringLiteral("====== ERROR LIVENESS COUNT"));
    // The counter lives on the page object and is not reset here, so the dialog appears only on
    // exactly the third refusal.
    ++page->m_errorCount;
    Console::print(QStringLiteral("------> ") + QString::number(page->m_errorCount));
    // The retry dialog below still opens after this one.
    if (page->m_errorCount == 3)
        page->showLivenessErrorDialog();
    auto showing = handleVideoError(page, result.message.isEmpty() ? defaultErrorMessage : result.message, upload);
    co_await std::move(showing);
}

QCoro::Task<> EKycStepThreeLiveness::handleVideoError(QPointer<EKycStepThreeLiveness> page, QString message,
                                                      NewestUpload::Ticket upload)
{
    // The page is dereferenced before any check, so callers must have confirmed that page and
    // session are alive.
    auto releasing = page->session()->disposeCamera();
    co_await std::move(releasing);
    // mounted() is checked as well, since a page that still exists may no longer be shown.
    if (!page || !page->mounted() || !upload.isCurrent())
        co_return;
    const Context context = page->context();
    // Skipping the retry, too, leaves the page as it was before recording: camera open, record button.
    const auto closeAndReset = [context, page] {
        NavigatorHelper::pop(context);
        if (page && page->session())
            page->session()->resetState();
    };
    auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), {message},
                                       {{QStringLiteral("Thử lại"), closeAndReset},
                                        {QStringLiteral("Bỏ qua"), closeAndReset, true}});
    EKycAlertDialog::show(context, dialog);
}

void EKycStepThreeLiveness::showLivenessErrorDialog()
{
    const Context context = this->context();
    auto *dialog = new EKycAlertDialog(
        QStringLiteral("Thông báo"),
        {QStringLiteral("Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy giao "
                        "dịch/chi nhánh gần nhất để đăng ký tài khoản.")},
        {{QStringLiteral("Đóng"), [context] { NavigatorHelper::popUntil(context, QStringLiteral("/step_one")); }, true}});
    dialog->setObjectName(QStringLiteral("alert_dialog_liveness"));
    EKycAlertDialog::show(context, dialog);
}

QCoro::Task<> EKycStepThreeLiveness::close(QPointer<EKycStepThreeLiveness> page)
{
    auto releasing = page->session()->disposeCamera();
    co_await std::move(releasing);
    if (!page || !page->mounted())
        co_return;
    const Context context = page->context();
    // When the back-camera review route is on the stack, the target is the instruction route
    // (spelled as registered); otherwise it is "/step_three".
    const QString target = NavigatorHelper::contains(QStringLiteral("/step_three_back_camera_review"))
        ? QStringLiteral("/step_three_liveeness_instruction")
        : QStringLiteral("/step_three");
    // Pops back when the target is already on the stack and pushes it otherwise, so no second copy
    // is stacked.
    if (NavigatorHelper::contains(target))
        NavigatorHelper::popUntil(context, target);
    else
        NavigatorHelper::pushNamed(context, target);
    // A page left under the pushed one can be closed again when it is back on top.
    if (page)
        page->allowLeavingAgain();
}

} // namespace ekyc
