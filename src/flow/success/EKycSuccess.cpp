/*
 * Shows the registration result page. The constructor builds a fixed layout with an empty card, a
 * note with a guide link, and a login button. build() refills the card from the OTP notifier's
 * result, and it uses empty data when there is none. initState looks up the base URL for the guide
 * link and starts the success event in the background. The login button hands the result to the
 * host through a method channel.
 */
#include "flow/success/EKycSuccess.h"

#include "api/ApiHelper.h"
#include "components/AssetImage.h"
#include "components/EKycButtonAction.h"
#include "components/EKycColors.h"
#include "components/EKycDashedSeperator.h"
#include "components/EKycLabelInfo.h"
#include "components/EKycMediumText.h"
#include "components/EKycPageBody.h"
#include "components/EKycRichText.h"
#include "components/Fonts.h"
#include "components/TouchScrolling.h"
#include "core/AppConfig.h"
#include "core/ToastHelper.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/MethodChannel.h"
#include "platform/MissingPluginException.h"
#include "platform/PlatformException.h"
#include "platform/UrlOpener.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ekyc {

namespace {

constexpr QRgb cardBackground = 0xFFFAFAFA;
// This is the colour of the dashed separators between the card's groups of rows.
constexpr QRgb dashColor = 0xFFDFE2E3;

QLabel *assetImage(const QString &name, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    // The image is loaded at the parent's device pixel ratio, so it stays sharp on high-density
    // screens.
    label->setPixmap(AssetImage::load(name, QSize(size, size), parent->devicePixelRatioF()));
    return label;
}

// Sends the result without waiting for the host: its answer, and an error it reports, change nothing.
QCoro::Task<> sendResult(QString text)
{
    // Only PlatformException and MissingPluginException are swallowed. Any other exception leaves
    // the task.
    try {
        auto call = MethodChannel(QStringLiteral("success"))
                        .invokeMethod(QStringLiteral("success"), EncodableMap{{EncodableValue("data"), EncodableValue(text)}});
        co_await std::move(call);
    } catch (const PlatformException &) {
    } catch (const MissingPluginException &) {
    }
}

} // namespace

EKycSuccess::EKycSuccess(QWidget *parent)
    : Page(parent)
    , card_(new QFrame)
    , rows_(new QVBoxLayout(card_))
{
    setObjectName(QStringLiteral("EKycSuccess"));
    // The page and the scroll content both fill with white, so the scroll area shows no other
    // background around short content.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *scroll = new QScrollArea(this);
    useTouchScrolling(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(p);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(assetImage(QStringLiteral("assets/images/ic_success.png"), 160, content), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addStretch(1);
    titleRow->addWidget(assetImage(QStringLiteral("assets/images/ic_check_success.png"), 26, content));
    titleRow->addSpacing(10);
    auto *title = new QLabel(QStringLiteral("Đăng ký thành công"), content);
    title->setObjectName(QStringLiteral("successTitle"));
    title->setFont(Fonts::font(Fonts::svnGilroyMedium, 18, 700));
    QPalette titleColour = title->palette();
    titleColour.setColor(QPalette::WindowText, AppConfig::instance().getColor());
    title->setPalette(titleColour);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(16);
    column->addLayout(EKycPageBody::withMargins(new EKycMediumText(QStringLiteral("Thông tin về hợp đồng đã được gửi tới email của bạn"), 14,
                                                400, QFont::StyleNormal, Qt::AlignLeft, content)));
    column->addSpacing(16);

    card_->setObjectName(QStringLiteral("resultCard"));
    // The card's border has the same colour as its fill, so it is seen only as rounded corners.
    card_->setStyleSheet(QStringLiteral("#resultCard { background: #FAFAFA; border: 1px solid #FAFAFA; border-radius: 8px; }"));
    rows_->setContentsMargins(16, 16, 16, 16);
    rows_->setSpacing(0);
    column->addLayout(EKycPageBody::withMargins(card_));
    column->addSpacing(16);

    auto *note = new EKycRichText(
        Fonts::font(Fonts::svnGilroyMedium, 14, 400),
        {{QStringLiteral("Lưu ý: Tài khoản số đẹp, dịch vụ ngân hàng điện tử chỉ được mở và kích hoạt sau khi quý khách "
                         "đăng ký và thanh toán đầy đủ phí mở tài khoản số đẹp."),
          QColor::fromRgba(EKycColors::bodyText)},
         {QStringLiteral(" Xem hướng dẫn"), AppConfig::instance().getColor(), [this] { openSupportLink(); }}},
        content);
    note->setObjectName(QStringLiteral("supportNote"));
    column->addLayout(EKycPageBody::withMargins(note));
    column->addSpacing(24);
    auto *login = new EKycButtonAction(QStringLiteral("Đăng nhập Halvern TAVI"), true, false, [this] { successReturn(); },
                                       content);
    login->setObjectName(QStringLiteral("loginButton"));
    column->addLayout(EKycPageBody::withMargins(login));
    column->addStretch(1);
}

void EKycSuccess::initState()
{
    // The base URL load is not awaited, so the guide link does nothing until it ends and sets
    // isBaseUrlLoaded_.
    fireAndForget(loadBaseUrl(this));
    logEventFrom41();
}

QCoro::Task<> EKycSuccess::loadBaseUrl(QPointer<EKycSuccess> page)
{
    // The page is a QPointer, so a deleted page reads as null and nothing is written to it.
    const QString url = ApiHelper().getUrl();
    if (!page)
        co_return;
    page->isBaseUrlLoaded_ = true;
    page->baseUrl_ = url;
    // A rebuild is requested after storing the URL, so build() runs again with the loaded state.
    page->markNeedsBuild();
}

void EKycSuccess::logEventFrom41()
{
    const std::optional<FinishResponseModel> answer = result();
    // Without a finish result there is no account to log, so no event is sent.
    if (!answer)
        return;
    // The customer does not wait on the event's lookup: a failure of it shows nothing over the
    // opened account.
    auto logging = context().read<EKycStepFourNotifier>().logEventEkycSuccess(
        ApiHelper::unattended(), answer->data.accountNumber, answer->data.accountNumberTransactionId);
    fireAndForget(std::move(logging));
}

std::optional<FinishResponseModel> EKycSuccess::result()
{
    EKycOTPNotifier &otp = context().read<EKycOTPNotifier>();
    if (!otp.hasFinishResponseModel())
        return std::nullopt;
    return otp.finishResponseModel();
}

void EKycSuccess::build()
{
    const std::optional<FinishResponseModel> answer = result();
    // With no result, the card still shows its labels with empty values.
    fillCard(answer ? answer->data : FinishResponseModel::Data{});
}

void EKycSuccess::fillCard(const FinishResponseModel::Data &data)
{
    // The rows from an earlier build are removed first, and their widgets deleted, so rebuilding
    // does not stack them. Spacer items have no widget.
    while (QLayoutItem *item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor text = QColor::fromRgba(EKycColors::bodyText);
    const auto row = [&](const QString &title, const QString &value, const QColor &colour) {
        auto *info = new EKycLabelInfo(title, value, colour, card_);
        rows_->addWidget(info);
        rows_->addSpacing(16);
    };
    const auto dashes = [&] {
        rows_->addWidget(new EKycDashedSeperator(1, QColor::fromRgba(dashColor), card_));
        rows_->addSpacing(16);
    };

    row(QStringLiteral("Họ và tên"), data.fullName, text);
    row(QStringLiteral("Số tài khoản"), data.accountNumber, text);
    if (!data.fee.isEmpty())
        row(QStringLiteral("Phí mở tài khoản"), data.fee + QStringLiteral(" VND"), AppConfig::instance().getColor());
    if (!data.van.isEmpty())
        row(QStringLiteral("Số tài khoản thu phí"), data.van, text);
    if (!data.timeOfHolding.isEmpty())
        row(QStringLiteral("Giao dịch cần thanh toán trước "), data.timeOfHolding, QColor::fromRgba(EKycColors::error));
    dashes();
    if (!data.kroUserName.isEmpty())
        row(QStringLiteral("Tên đăng nhập HalvernTAVI"), data.kroUserName, text);
    // The transaction limit is fixed text, not taken from the result.
    row(QStringLiteral("Hạn mức giao dịch"), QStringLiteral("100.000.000 VND/Tháng"), text);
    row(QStringLiteral("Thẻ đăng ký"), data.cardName.isEmpty() ? QStringLiteral("Không đăng ký") : data.cardName, text);
    dashes();
    // The card address appears only when a card was registered. The branch check below compares
    // against addressReceiveCard even when that row is hidden.
    if (!data.cardName.isEmpty() && !data.addressReceiveCard.isEmpty())
        row(QStringLiteral("Địa chỉ nhận thẻ"), data.addressReceiveCard, text);
    if (!data.addressBranch.isEmpty()) {
        // The branch is shown only when it differs from the card address without regard to case.
        // "Hà Nội" and "hà nội" count as the same and leave just a gap.
        if (data.addressBranch.toLower() != data.addressReceiveCard.toLower())
            row(QStringLiteral("Chi nhánh giao dịch"), data.addressBranch, text);
        else
            rows_->addSpacing(16);
    }
}

void EKycSuccess::openSupportLink()
{
    const QUrl url(baseUrl_ + QStringLiteral("tutorial"));
    UrlOpener &opener = UrlOpener::current();
    // A link that cannot be opened shows a toast. A link that can be opened, before the base URL
    // has loaded, does nothing.
    if (!opener.canLaunch(url)) {
        ToastHelper::show(context(), QStringLiteral("Lỗi không tìm thấy Đường dẫn"));
        return;
    }
    if (isBaseUrlLoaded_)
        opener.launch(url);
}

void EKycSuccess::successReturn()
{
    EKycOTPNotifier &otp = context().read<EKycOTPNotifier>();
    if (!otp.hasFinishResponseModel()) {
        Console::print(QStringLiteral("No result to hand to the host yet"));
        return;
    }
    // The second tap of a double tap, or any later one, must not hand the same result over again.
    if (const std::optional<FinishResponseModel> answer = otp.takeResultForHost())
        fireAndForget(sendResult(answer->toJsonString()));
}

void EKycSuccess::mousePressEvent(QMouseEvent *event)
{
    // A tap anywhere on the page drops the input focus before the base class handles the press.
    context().unfocus();
    Page::mousePressEvent(event);
}

} // namespace ekyc
