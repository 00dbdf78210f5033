/*
 * Runs the ID-card capture page for one side of the card, on top of the shared card camera page.
 * The subclass picks the side's holder in holder(), and initState caches it in m_side; every hook
 * below reads and writes that holder's state. On a shutter tap the base calls beforeCheck and then
 * onCardJudged: a valid card starts the holder's upload, and a refused one shows the error. The
 * back arrow runs endVisit and then onBackPressed, which frees the camera before the subclass's
 * leave decides where to go. The front side also pulls back-office settings when it opens.
 */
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

void CaptureIDPage::initState()
{
    // Cached before the base sets up and opens the camera, because its change signal leads to
    // build, and build reads m_side through shown().
    m_side = &holder();
    CardCameraPage::initState();
}

CardCameraPage::Shown CaptureIDPage::shown()
{
    // Maps the holder's fields into Shown in this order: captured flag, captured picture, error
    // flag, error text, loading flag.
    return {m_side->isCapturedImage(), m_side->capturedImage(), m_side->isCaptureCameraError(),
            m_side->captureCameraErrorMessage(), m_side->isLoading()};
}

void CaptureIDPage::beforeCheck(const CameraImage &)
{
    // The base passes its newest frame here, but this hook ignores it and lets the holder store
    // its own copy.
    m_side->setZeMRACameraImage();
}

void CaptureIDPage::onCardJudged(const CardVerdict &verdict)
{
    // A verdict with no picture only shows a toast and leaves the error state as it was.
    if (verdict.image.isNull()) {
        ToastHelper::showError(context(), QStringLiteral("Take picture failed"));
        return;
    }
    if (verdict.isValid) {
        m_side->setIsCaptureCameraError(false);
        m_side->setCaptureCameraErrorMessage({});
        EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
        // The upload runs detached, and cameraRelease hands it a callback that frees the camera
        // only while this page still exists.
        fireAndForget(m_side->uploadImage(context(), verdict.image, cameraRelease()));
        return;
    }
    // A refused card starts no upload; the error area shows the text chosen by the verdict's
    // validation class.
    m_side->setIsCaptureCameraError(true);
    m_side->setCaptureCameraErrorMessage(CardCheck::getMessageFromCardValidationResult(verdict.validationClass));
}

void CaptureIDPage::endVisit()
{
    // The error flag and its text stay.
    m_side->cancelUpload();
    // Clearing the loading and captured flags lets the next visit start with the frame marks and
    // the shutter icon.
    m_side->setIsLoading(false);
    m_side->setIsCapturedImage(false);
}

void CaptureIDPage::onBackPressed()
{
    fireAndForget(goBack(this));
}

QCoro::Task<> CaptureIDPage::goBack(QPointer<CaptureIDPage> page)
{
    // Both contexts are taken before the first await, since the page may be destroyed while the
    // camera is released.
    const Context here = page->context();
    const Context navigator = Context::of(&here.navigator());
    // The next page may open this very camera: it must be free first.
    auto releasing = page->releaseCamera();
    co_await std::move(releasing);
    here.unfocus();
    // Gone another way meanwhile: that way decided where the customer is.
    if (!page || !page->mounted())
        co_return;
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
    // Runs detached, so the page opens without waiting for the host's answer.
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
    // Holds true once the module was left; otherwise the back arrow must be re-armed.
    const bool left = co_await std::move(leaving);
    // Not left: the page stays, without its camera.
    if (!left && page)
        page->allowLeavingAgain();
}

QCoro::Task<> CaptureFrontID::getConfig()
{
    try {
        auto pulling = HostConfiguration::pullText(QStringLiteral("init_channel"));
        // If pulling or decoding throws, setConfigKro is skipped and the earlier settings stay.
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

void CaptureBackID::endVisit()
{
    CaptureIDPage::endVisit();
    // The error flag stays: only its text is cleared.
    side().setCaptureCameraErrorMessage({});
}

QCoro::Task<> CaptureBackID::leave(Context navigator)
{
    // Replaces this page with a new front page instead of popping, so the front route is rebuilt
    // with its own initState.
    NavigatorHelper::pushReplacementNamed(navigator, QStringLiteral("/capture_front_id"));
    co_return;
}

} // namespace ekyc
