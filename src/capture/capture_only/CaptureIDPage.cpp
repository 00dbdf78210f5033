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

CaptureIDPage::CaptureIDPage(ValidationStep step, Texts texts, QWidget *parent)
    : CardCameraPage(step, std::move(texts), CardCameraStyle::captureOnly(), parent)
{
}

CardCameraPage::Shown CaptureIDPage::shown()
{
    const CaptureIDNotifier &side = holder();
    return {side.isCapturedImage(), side.capturedImage(), side.isCaptureCameraError(), side.captureCameraErrorMessage(),
            side.isLoading()};
}

void CaptureIDPage::beforeCheck(const CameraImage &)
{
    holder().setZeMRACameraImage();
}

void CaptureIDPage::onCardJudged(const CardVerdict &verdict)
{
    if (verdict.image.isNull()) {
        ToastHelper::showError(context(), QStringLiteral("Take picture failed"));
        return;
    }
    CaptureIDNotifier &side = holder();
    if (verdict.isValid) {
        side.setIsCaptureCameraError(false);
        side.setCaptureCameraErrorMessage({});
        EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
        fireAndForget(side.uploadImage(context(), verdict.image, cameraRelease()));
        return;
    }
    side.setIsCaptureCameraError(true);
    side.setCaptureCameraErrorMessage(CardCheck::getMessageFromCardValidationResult(verdict.validationClass));
}

void CaptureIDPage::onBackPressed()
{
    fireAndForget(goBack(this));
}

QCoro::Task<> CaptureIDPage::goBack(QPointer<CaptureIDPage> page)
{
    const Context here = page->context();
    const Context navigator = Context::of(&here.navigator());
    const QPointer<CaptureIDNotifier> side = &page->holder();
    side->cancelUpload();
    // The next page may open this very camera: it must be free first.
    auto releasing = page->releaseCamera();
    co_await std::move(releasing);
    here.unfocus();
    if (!page || !side)
        co_return;
    side->setIsLoading(false);
    side->setIsCapturedImage(false);
    auto leaving = page->leave(navigator);
    co_await std::move(leaving);
}

CaptureFrontID::CaptureFrontID(QWidget *parent)
    : CaptureIDPage(ValidationStep::CARDFRONT,
                    {QStringLiteral("Mặt trước giấy tờ tùy thân"),
                     QStringLiteral("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")},
                    parent)
{
}

void CaptureFrontID::initState()
{
    CaptureIDPage::initState();
    fireAndForget(getConfig());
}

CaptureIDNotifier &CaptureFrontID::holder()
{
    return watch<CaptureFrontIDNotifier>();
}

QCoro::Task<> CaptureFrontID::leave(Context navigator)
{
    return leaveModule(this, std::move(navigator));
}

QCoro::Task<> CaptureFrontID::leaveModule(QPointer<CaptureFrontID> page, Context navigator)
{
    auto leaving = CaptureClose::leaveModule(navigator, QStringLiteral("close"));
    const bool left = co_await std::move(leaving);
    // Not left: the page stays, without its camera.
    if (!left && page)
        page->allowLeavingAgain();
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

CaptureBackID::CaptureBackID(QWidget *parent)
    : CaptureIDPage(ValidationStep::CARDBACK,
                    {QStringLiteral("Mặt sau giấy tờ tùy thân"),
                     QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp")},
                    parent)
{
}

void CaptureBackID::initState()
{
    Console::print(QStringLiteral("===> INIT STATE CAPTURE BACK ID"));
    CaptureIDPage::initState();
}

CaptureIDNotifier &CaptureBackID::holder()
{
    return watch<CaptureBackIDNotifier>();
}

QCoro::Task<> CaptureBackID::leave(Context navigator)
{
    // The error flag stays: only its text is cleared.
    holder().setCaptureCameraErrorMessage({});
    NavigatorHelper::pushReplacementNamed(navigator, QStringLiteral("/capture_front_id"));
    co_return;
}

} // namespace ekyc
