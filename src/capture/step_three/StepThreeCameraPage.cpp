/*
 * Ties the generic ID-card camera page to EKycStepThreeNotifier for one side of the card. The side
 * passed to the constructor chooses the validation step, the heading texts, and which of the
 * notifier's front or back fields the page reads and writes. An accepted photo clears that side's
 * error and starts that side's upload without waiting for it. A refused photo stores the error
 * flag and the message for its validation class. Leaving cancels the upload and resets the side's
 * captured state, and the back button frees the camera before it navigates.
 */
#include "capture/step_three/StepThreeCameraPage.h"

#include "capture/step_three/EKycStepThreeNotifier.h"
#include "capture/step_three/PageBackground.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "core/ToastHelper.h"
#include "platform/FireAndForget.h"

namespace ekyc {

namespace {

// The route the front page goes back to, skipping anything pushed between it and the intro.
const QString introRoute = QStringLiteral("/step_three");

CardCameraPage::Texts textsOf(StepThreeCameraPage::Side side)
{
    // Any side other than Front gets the back texts.
    if (side == StepThreeCameraPage::Side::Front)
        return {QStringLiteral("3.1   Chụp mặt trước CMND/ CCCD"),
                QStringLiteral("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")};
    return {QStringLiteral("3.2   Chụp mặt sau CMND/ CCCD"),
            QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp")};
}

} // namespace

// Front validates as CARDFRONT and Back as CARDBACK; m_side then picks the notifier fields in
// every hook below.
StepThreeCameraPage::StepThreeCameraPage(Side side, QWidget *parent)
    : CardCameraPage(side == Side::Front ? ValidationStep::CARDFRONT : ValidationStep::CARDBACK, textsOf(side),
                     CardCameraStyle::flow(), parent)
    , m_side(side)
{
    // The back page shows the page's own background while its camera opens.
    if (side == Side::Back)
        setNotReadyColor(pageBackground);
}

CardCameraPage::Shown StepThreeCameraPage::shown()
{
    // The loading flag is shared by both sides; the other four values come from this page's side,
    // in the order Shown takes them.
    const auto &holder = watch<EKycStepThreeNotifier>();
    if (m_side == Side::Front)
        return {holder.isCapturedFrontImage(), holder.capturedFrontImage(), holder.isCaptureFrontCameraError(),
                holder.captureFrontCameraErrorMessage(), holder.isLoading()};
    return {holder.isCapturedBackImage(), holder.capturedBackImage(), holder.isCaptureBackCameraError(),
            holder.captureBackCameraErrorMessage(), holder.isLoading()};
}

void StepThreeCameraPage::beforeCheck(const CameraImage &frame)
{
    // Uses read rather than watch: storing the frame does not tie this page to later notifier
    // changes.
    context().read<EKycStepThreeNotifier>().setZeMRACameraImage(frame);
}

void StepThreeCameraPage::onCardJudged(const CardVerdict &verdict)
{
    auto &holder = context().read<EKycStepThreeNotifier>();
    const bool front = m_side == Side::Front;
    // A verdict without an image only raises a toast; the side's error flag and message stay as
    // they were.
    if (verdict.image.isNull()) {
        ToastHelper::showError(context(), front ? QStringLiteral("Take picture failed") : QStringLiteral("Lỗi khi chụp ảnh"));
        return;
    }
    if (verdict.isValid) {
        if (front) {
            holder.setIsCaptureFrontCameraError(false);
            holder.setCaptureFrontCameraErrorMessage({});
            // Only the front side logs this event before its upload.
            EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
            // The upload is started and not awaited; the base's cameraRelease() goes with the
            // image.
            fireAndForget(holder.uploadImageFront(context(), verdict.image, cameraRelease()));
        } else {
            holder.setIsCaptureBackCameraError(false);
            holder.setCaptureBackCameraErrorMessage({});
            fireAndForget(holder.uploadImageBack(context(), verdict.image, cameraRelease()));
        }
        return;
    }
    // A refusal keeps the page open with the reason stored on the notifier for shown() to pick up.
    const QString message = CardCheck::getMessageFromCardValidationResult(verdict.validationClass);
    if (front) {
        holder.setIsCaptureFrontCameraError(true);
        holder.setCaptureFrontCameraErrorMessage(message);
    } else {
        holder.setIsCaptureBackCameraError(true);
        holder.setCaptureBackCameraErrorMessage(message);
    }
}

void StepThreeCameraPage::endVisit()
{
    // Only this side's captured flag and message are reset, so the other side's state survives the
    // visit.
    auto &holder = context().read<EKycStepThreeNotifier>();
    holder.cancelUpload();
    holder.setIsLoading(false);
    // The error flag stays: only its text is cleared.
    if (m_side == Side::Front) {
        holder.setIsCapturedFrontImage(false);
        holder.setCaptureFrontCameraErrorMessage({});
    } else {
        holder.setIsCapturedBackImage(false);
        holder.setCaptureBackCameraErrorMessage({});
    }
}

void StepThreeCameraPage::onBackPressed()
{
    // The coroutine runs on its own; the press returns before the camera is freed.
    fireAndForget(leave());
}

QCoro::Task<> StepThreeCameraPage::leave()
{
    // The context is copied before the await so the page's mounted state can still be checked
    // afterwards.
    const Context here = context();
    // The next page may open this very camera: it must be free first.
    auto releasing = releaseCamera();
    co_await std::move(releasing);
    // If the page went away while the camera was being released, there is nothing left to navigate
    // from.
    if (!here.mounted())
        co_return;
    // The back page pops one route; the front page returns all the way to introRoute.
    if (m_side == Side::Back)
        NavigatorHelper::pop(here);
    else
        NavigatorHelper::backTo(here, introRoute);
}

} // namespace ekyc
