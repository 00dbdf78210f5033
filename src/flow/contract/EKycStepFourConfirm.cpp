/*
 * Shows the step-four confirmation card: a title, the customer's declarations, links to the three
 * terms pages from Settings, a link that pushes the contract route, and Confirm and Cancel
 * buttons. Confirm logs an event and starts the final OTP registration through
 * EKycStepFourNotifier without awaiting it. build() watches that holder, so the button shows busy
 * while the request runs. Cancel, also used for the system back action, logs its own event and
 * pops the page straight off the navigator.
 */
#include "flow/contract/EKycStepFourConfirm.h"

#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "components/EKycPageBody.h"
#include "components/EKycRichText.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/EventHelper.h"
#include "core/LinkHelper.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace ekyc {

EKycStepFourConfirm::EKycStepFourConfirm(QWidget *parent)
    : Page(parent)
    , card_(new QFrame(this))
{
    setObjectName(QStringLiteral("EKycStepFourConfirm"));
    setAutoFillBackground(true);
    QPalette p = palette();
    // The area behind the card is painted in the body-text color.
    p.setColor(QPalette::Window, QColor::fromRgba(EKycColors::bodyText));
    setPalette(p);

    card_->setObjectName(QStringLiteral("termsCard"));
    card_->setStyleSheet(QStringLiteral("#termsCard { background: white; border-radius: 20px; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    // Not placed with an alignment: the card's wrapped texts need the height that goes with its width.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(card_);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);

    const QColor text = QColor::fromRgba(EKycColors::bodyText);
    // Link segments use the host's configured color, read once when the page is constructed.
    const QColor link = AppConfig::instance().getColor();
    const QFont font = Fonts::font(Fonts::svnGilroyMedium, 14, 400);
    // The terms addresses are read once here, so a later Settings::set does not change this page's
    // links.
    const Settings &settings = Settings::current();
    // Makes one tap handler per address. The address is copied into the handler, so it outlives
    // this constructor's locals.
    const auto opening = [this](QString url) { return [this, url] { openUrl(url); }; };

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    column->addWidget(new EKycMediumText(QStringLiteral("Xác nhận thông tin"), 18, 700, QFont::StyleNormal,
                                         Qt::AlignHCenter, card_));
    column->addSpacing(8);
    auto *line = new QFrame(card_);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #A7ADB2;"));
    column->addWidget(line);
    column->addSpacing(16);
    column->addLayout(EKycPageBody::withMargins(new EKycRichText(font, {{QStringLiteral("Tôi xác nhận"), text}}, card_)));
    column->addSpacing(4);
    column->addLayout(EKycPageBody::withMargins(new EKycRichText(
        font, {{QStringLiteral("•"), text},
               {QStringLiteral(" Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản"), text}},
        card_)));
    column->addSpacing(4);
    // Only the three link segments carry a handler; the other segments are plain text.
    auto *terms = new EKycRichText(
        font,
        {{QStringLiteral("•"), text},
         {QStringLiteral(" Đã đọc và đồng ý với các Điều kiện giao dịch chung về"), text},
         {QStringLiteral(" Tài khoản thanh toán"), link, opening(settings.termsPaymentAccountUrl)},
         {QStringLiteral(", "), text},
         {QStringLiteral(" Thẻ ghi nợ"), link, opening(settings.termsDebitCardUrl)},
         {QStringLiteral(" và "), text},
         {QStringLiteral(" Dịch vụ ngân hàng điện tử"), link, opening(settings.termsElectronicBankingUrl)}},
        card_);
    terms->setObjectName(QStringLiteral("termsLinks"));
    column->addLayout(EKycPageBody::withMargins(terms));
    column->addSpacing(4);
    // Opening the contract pushes its named route on top of this page, so the contract's agree
    // button returns here.
    auto *contract = new EKycRichText(
        font,
        {{QStringLiteral("•"), text},
         {QStringLiteral(" Đã đọc và đồng ý với các nội dung"), text},
         {QStringLiteral(" Giấy đăng ký kiêm hợp đồng"), link,
          [this] { NavigatorHelper::pushNamed(context(), QStringLiteral("/ekyc_contract")); }},
         {QStringLiteral(". Bằng việc bấm Xác nhận Tôi đồng ý với các nội dung nêu trên"), text}},
        card_);
    contract->setObjectName(QStringLiteral("contractLink"));
    column->addLayout(EKycPageBody::withMargins(contract));
    column->addSpacing(24);
    // Starts with busy off; build() configures the button again from the holder's state.
    confirmButton_ = new EKycButtonAction(QStringLiteral("Xác nhận"), true, false, [this] { confirm(); }, card_);
    confirmButton_->setObjectName(QStringLiteral("confirmButton"));
    column->addLayout(EKycPageBody::withMargins(confirmButton_));
    column->addSpacing(8);
    auto *cancelButton = new EKycButtonActionNoBg(QStringLiteral("Hủy"), [this] { cancel(); }, card_);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    column->addLayout(EKycPageBody::withMargins(cancelButton));
    column->addSpacing(24);
}

void EKycStepFourConfirm::build()
{
    // The button spins while the OTP request runs and so takes no second tap.
    const bool busy = watch<EKycStepFourNotifier>().isRegisteringOtp;
    confirmButton_->configure(QStringLiteral("Xác nhận"), true, busy, [this] { confirm(); });
}

void EKycStepFourConfirm::dispose()
{
    // An OTP request still running answers to this page alone: a newer terms page asks at once.
    context().read<EKycStepFourNotifier>().clearBusyFlags();
}

void EKycStepFourConfirm::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // Only the width is fixed, at 90% of the page; for example, 400 px gives 360 px, and the
    // height follows the wrapped texts.
    card_->setFixedWidth(qRound(width() * 0.9));
}

void EKycStepFourConfirm::confirm()
{
    // The event is logged before the request starts, on every tap that reaches here.
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_SUCCESS"));
    auto request = context().read<EKycStepFourNotifier>().registerOTPFinalStep(context());
    // Not awaited: the request keeps running after this handler returns, even if the page is
    // disposed.
    fireAndForget(std::move(request));
}

void EKycStepFourConfirm::cancel()
{
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_BACK"));
    // The page was never recorded in the routing history, so closing it leaves the history alone.
    context().navigator().pop();
}

bool EKycStepFourConfirm::handleSystemBack()
{
    cancel();
    // Returning true means the system back does nothing beyond cancel().
    return true;
}

void EKycStepFourConfirm::openUrl(const QString &url)
{
    // The given message is what the customer sees when the link cannot be opened.
    LinkHelper::openOrToast(context(), QUrl(url), QStringLiteral("Lỗi không tìm thấy Halvern TAVI"));
}

} // namespace ekyc
