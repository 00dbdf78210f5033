/*
 * Builds the step-one screen and ties it to EKycStepOneNotifier. The constructor lays out the
 * banner, step indicator, phone field, ID field and button once. build() reconfigures them from
 * the notifier's current values each time it runs, and sends typing, loss of focus and the button
 * press back to the notifier. initState starts pulling the host configuration and hands the camera
 * list to the notifier. The back arrow and system back both run onStepOneBackPressed, which asks
 * the host to close and, if the page is still mounted, pushes route "/".
 */
#include "flow/step_one/EKycStepOne.h"

#include "components/EKycBanner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycEditText.h"
#include "components/EKycEditTextPhoneNumber.h"
#include "components/EKycPageBody.h"
#include "components/EKycStepIndicator.h"
#include "components/WidgetKey.h"
#include "core/AppConfig.h"
#include "core/HostClose.h"
#include "core/HostConfiguration.h"
#include "core/NavigatorHelper.h"
#include "core/SplashScreenNotifier.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/PlatformException.h"

#include <QVBoxLayout>

namespace ekyc {

EKycStepOne::EKycStepOne(QList<CameraDescription> cameras, QWidget *parent)
    : Page(parent)
    , cameras(std::move(cameras))
{
    auto *body = new EKycPageBody(this, EKycPageBody::Scrolls);
    m_banner = new EKycBanner;
    body->column()->addWidget(m_banner);
    body->addGap(9);
    m_indicator = new EKycStepIndicator;
    body->column()->addWidget(m_indicator);
    body->addGap(16);
    m_phone = new EKycEditTextPhoneNumber({});
    body->addWithMargins(m_phone);
    body->addGap(16);
    m_id = new EKycEditText({});
    body->addWithMargins(m_id);
    body->addGap(16);
    m_continue = new EKycButtonAction;
    body->addWithMargins(m_continue);
    body->column()->addStretch();
}

void EKycStepOne::initState()
{
    // The pull is not awaited, so build may run before the configuration arrives; setPartnerCode
    // notifies listeners once it does.
    fireAndForget(getConfig(this));
    // This must come before anything reads cameras() from the notifier, which throws while the
    // list is unset.
    context().read<EKycStepOneNotifier>().setCameras(cameras);
}

void EKycStepOne::build()
{
    Console::print(QStringLiteral("REBUILD"));
    // The values read from `holder` are those of this rebuild; the callbacks capture the context
    // and read the notifier again when they run.
    EKycStepOneNotifier &holder = watch<EKycStepOneNotifier>();
    const Context ctx = context();
    m_banner->configure();
    m_indicator->configure(1, [this] { onBackPressed(); });
    m_phone->configure({uniqueKey(), holder.phone, holder.phoneError,
                        [ctx](const QString &text) { ctx.read<EKycStepOneNotifier>().setPhoneNumber(text); },
                        [ctx] { ctx.read<EKycStepOneNotifier>().validatePhoneNumber(); }});

    EKycEditText::Params id;
    id.key = uniqueKey();
    id.text = holder.idNumber;
    id.title = QStringLiteral("Nhập số CMND / CCCD");
    id.subTitle = QStringLiteral("Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự");
    id.hintText = QStringLiteral("187xxxxxxx");
    id.errorText = holder.idError;
    id.maxLength = EKycStepOneNotifier::idMaxLength;
    id.currentTextInputType = TextInputType::Number;
    id.callback = [ctx](const QString &text) { ctx.read<EKycStepOneNotifier>().setIdNumber(text); };
    id.onEditTextLostFocus = [] { Console::print(QStringLiteral("onEditTextLostFocus")); };
    m_id->configure(id);

    // The button gets holder.isLoading, which callStepOne sets while a request is running.
    m_continue->configure(QStringLiteral("Tiếp tục"), true, holder.isLoading,
                          [ctx] { ctx.read<EKycStepOneNotifier>().onSubmit(ctx); });
}

QCoro::Task<> EKycStepOne::getConfig(QPointer<EKycStepOne> page)
{
    try {
        auto pulling = HostConfiguration::pullText(QStringLiteral("config"));
        const HostConfiguration config = HostConfiguration::fromJsonText(co_await std::move(pulling));
        // The pull may finish after the page has closed. Throwing here lands in the catch below,
        // which only prints, so neither the notifier nor AppConfig is written.
        if (!page || !page->mounted())
            throw ContextError("the step-one screen is gone");
        page->context().read<EKycStepOneNotifier>().setPartnerCode(config.partnerCode.value_or(QString()));
        // The back-office settings are cleared: only the capture-only screens fill them again.
        AppConfig::instance().setConfig(config.logo, config.color, config.deviceType, config.partnerCode,
                                        config.referralCode, config.campaignId, config.logoRatio, QString(),
                                        QString(), QString(), config.env);
    } catch (const std::exception &error) {
        // A failed pull or parse is printed and the screen goes on without the host configuration.
        Console::print(QString::fromUtf8(error.what()));
    }
}

void EKycStepOne::onBackPressed()
{
    fireAndForget(onStepOneBackPressed(this));
}

bool EKycStepOne::handleSystemBack()
{
    onBackPressed();
    return true;
}

QCoro::Task<> EKycStepOne::onStepOneBackPressed(QPointer<EKycStepOne> page)
{
    if (!page)
        co_return;
    // Focus is cleared before the host is asked to close.
    page->context().unfocus();
    try {
        auto closing = HostClose::requestClose(QStringLiteral("close"));
        co_await std::move(closing);
    } catch (const PlatformException &) {
        co_return;
    }
    // The check runs again because the page may have gone while the host was answering.
    if (!page || !page->mounted())
        co_return;
    page->context().read<SplashScreenNotifier>().setAppInForeground();
    NavigatorHelper::pushNamed(page->context(), QStringLiteral("/"));
}

} // namespace ekyc
