#include "capture/capture_only/CaptureIDPage.h"

#include "capture/capture_only/CaptureBackIDNotifier.h"
#include "capture/capture_only/CaptureClose.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "core/AppConfig.h"
#include "core/EventHelper.h"
#include "core/HostConfiguration.h"
#include "core/NavigatorHelper.h"
#include "core/ToastHelper.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

namespace ekyc {

namespace {

CardCameraPage::Texts textsOf(CaptureIDPage::Side side)
{
    if (side == CaptureIDPage::Side::Front)
        return {QStringLiteral("Mặt trước giấy tờ tùy thân"),
                QStringLiteral("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")};
    return {QStringLiteral("Mặt sau giấy tờ tùy thân"),
            QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp")};
}

} // namespace

CaptureIDPage::CaptureIDPage(Side side, QWidget *parent)
    : CardCameraPage(side == Side::Front ? ValidationStep::CARDFRONT : ValidationStep::CARDBACK, textsOf(side),
                     CardCameraStyle::captureOnly(), parent)
    , m_side(side)
{
}

CardCameraPage::Shown CaptureIDPage::shown()
{
    if (m_side == Side::Front) {
        const auto &holder = watch<CaptureFrontIDNotifier>();
        return {holder.isCapturedFrontImage(), holder.capturedFrontImage(), holder.isCaptureFrontCameraError(),
                holder.captureFrontCameraErrorMessage(), holder.isLoading()};
    }
    const auto &holder = watch<CaptureBackIDNotifier>();
    return {holder.isCapturedBackImage(), holder.capturedBackImage(), holder.isCaptureBackCameraError(),
            holder.captureBackCameraErrorMessage(), holder.isLoading()};
}

void CaptureIDPage::beforeCheck(const CameraImage &)
{
    if (m_side == Side::Front)
        context().read<CaptureFrontIDNotifier>().setZeMRACameraImage();
    else
        context().read<CaptureBackIDNotifier>().setZeMRACameraImage();
}

void CaptureIDPage::onCardJudged(const CardVerdict &verdict)
{
    if (verdict.image.isNull()) {
        ToastHelper::showError(context(), QStringLiteral("Take picture failed"));
        return;
    }
    const bool front = m_side == Side::Front;
    if (verdict.isValid) {
        if (front) {
            auto &holder = context().read<CaptureFrontIDNotifier>();
            holder.setIsCaptureFrontCameraError(false);
            holder.setCaptureFrontCameraErrorMessage({});
            EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
            fireAndForget(holder.uploadImageFront(context(), verdict.image, cameraRelease()));
        } else {
            auto &holder = context().read<CaptureBackIDNotifier>();
            holder.setIsCaptureBackCameraError(false);
            holder.setCaptureBackCameraErrorMessage({});
            EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
            fireAndForget(holder.uploadImageBack(context(), verdict.image));
        }
        return;
    }
    const QString message = CardCheck::getMessageFromCardValidationResult(verdict.validationClass);
    if (front) {
        auto &holder = context().read<CaptureFrontIDNotifier>();
        holder.setIsCaptureFrontCameraError(true);
        holder.setCaptureFrontCameraErrorMessage(message);
    } else {
        auto &holder = context().read<CaptureBackIDNotifier>();
        holder.setIsCaptureBackCameraError(true);
        holder.setCaptureBackCameraErrorMessage(message);
    }
}

QString CaptureIDPage::cameraErrorPrefix() const
{
    return m_side == Side::Back ? QStringLiteral("==> Camera Error ") : CardCameraPage::cameraErrorPrefix();
}

void CaptureIDPage::onBackPressed()
{
    fireAndForget(leave(this));
}

QCoro::Task<> CaptureIDPage::leave(QPointer<CaptureIDPage> page)
{
    const Context here = page->context();
    const Context navigator = Context::of(&here.navigator());
    const bool front = page->m_side == Side::Front;
    // The next page may open this very camera: it must be free first.
    auto releasing = page->releaseCamera();
    co_await std::move(releasing);
    here.unfocus();
    if (front) {
        auto &holder = navigator.read<CaptureFrontIDNotifier>();
        holder.setIsLoading(false);
        holder.setIsCapturedFrontImage(false);
        auto leaving = CaptureClose::leaveModule(navigator, QStringLiteral("close"));
        const bool left = co_await std::move(leaving);
        // Not left: the page stays, without its camera.
        if (!left && page)
            page->allowLeavingAgain();
        co_return;
    }
    auto &holder = navigator.read<CaptureBackIDNotifier>();
    holder.setIsLoading(false);
    holder.setIsCapturedBackImage(false);
    holder.setCaptureBackCameraErrorMessage({});
    NavigatorHelper::pushReplacementNamed(navigator, QStringLiteral("/capture_front_id"));
}

void CaptureFrontID::initState()
{
    CaptureIDPage::initState();
    fireAndForget(getConfig());
}

QCoro::Task<> CaptureFrontID::getConfig()
{
    try {
        auto pulling = HostConfiguration::pullText(QStringLiteral("init_channel"));
        const HostConfiguration config = HostConfiguration::backOfficeFromJsonText(co_await std::move(pulling));
        AppConfig::instance().setConfigKro(config.kroUrl, config.kroTokenKey, config.kroXCsrfToken);
    } catch (const std::exception &error) {
        Console::print(QString::fromUtf8(error.what()));
    }
}

void CaptureBackID::initState()
{
    Console::print(QStringLiteral("===> INIT STATE CAPTURE BACK ID"));
    CaptureIDPage::initState();
}

} // namespace ekyc
