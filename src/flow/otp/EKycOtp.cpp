/*
 * Builds the OTP page once in the constructor, and in build() refreshes its texts, the resend
 * colour, the boxes and the continue button from the OTP and step-one holders. initState resets
 * the OTP holder and starts a one-second timer that counts _remainingSeconds down to zero and then
 * allows a resend. The boxes push each change to the holder through setOtp. Continue, back and
 * resend act according to the page's mode and call either the step-one or the step-four
 * operations.
 */
#include "flow/otp/EKycOtp.h"

#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"
#include "components/EKycPageBody.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/NavigatorHelper.h"
#include "flow/otp/EKycOTPEditTexts.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/FireAndForget.h"
#include "platform/Timer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ekyc {

namespace {

const QString dark = QStringLiteral("#2B343D");

// Escapes the text before wrapping it, so a phone number or a message is never read as markup; the
// colour defaults to the dark text colour.
QString span(const QString &text, const QString &family, const QString &colour = dark)
{
    return QStringLiteral("<span style=\"font-family:'%1'; color:%2;\">%3</span>")
        .arg(family, colour, text.toHtmlEscaped());
}

// Rich-text, word-wrapped medium labels; the caller places them in the column.
QLabel *textLabel(const QString &objectName, Qt::Alignment alignment)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(alignment);
    label->setFont(Fonts::font(Fonts::svnGilroyMedium, 14));
    return label;
}

} // namespace

EKycOtp::EKycOtp(QString type, QWidget *parent)
    : Page(parent)
    , type(std::move(type))
{
    auto *body = new EKycPageBody(this, EKycPageBody::Fixed);
    body->addGap(100);

    auto *title = new QLabel(QStringLiteral("Vui lòng xác nhận mã OTP"));
    title->setFont(Fonts::font(Fonts::svnGilroyBold, 14, 700));
    title->setStyleSheet(QStringLiteral("color: #2B343D;"));
    title->setAlignment(Qt::AlignHCenter);
    body->column()->addWidget(title, 0, Qt::AlignHCenter);
    body->addGap(4);

    m_destination = textLabel(QStringLiteral("otpDestination"), Qt::AlignLeft);
    body->addWithMargins(m_destination, 12);
    body->addGap(16);

    // The callback reads the holder through context() when a box changes, not when the page is
    // constructed.
    m_boxes = new EKycOTPEditTexts([this](const QString &code) { context().read<EKycOTPNotifier>().setOtp(code); });
    body->column()->addWidget(m_boxes);
    // The navigator focuses the page when it opens and when a dialog over it closes: typing goes on
    // in the boxes.
    setFocusProxy(m_boxes);
    body->addGap(16);

    m_countDown = textLabel(QStringLiteral("otpCountDown"), Qt::AlignHCenter);
    body->column()->addWidget(m_countDown);
    body->addGap(8);

    m_resend = new QPushButton(QStringLiteral("Gửi lại mã OTP"));
    m_resend->setFlat(true);
    m_resend->setFont(Fonts::font(Fonts::svnGilroyMedium, 14));
    m_resend->setCursor(Qt::PointingHandCursor);
    m_resend->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_resend, &QPushButton::clicked, this, guardedHandler(this, [this] { onResend(); }));
    body->column()->addWidget(m_resend);
    body->addGap(8);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(16);
    m_back = new EKycButtonActionNoBg(QStringLiteral("Quay lại"), [this] { onBack(); });
    m_continue = new EKycButtonAction;
    row->addWidget(m_back, 1);
    row->addWidget(m_continue, 1);
    body->column()->addLayout(row);
    body->column()->addStretch();
}

QString EKycOtp::destinationHtml(const QString &errorCodeStepOne, const QString &phoneT24)
{
    const QString medium = Fonts::svnGilroyMedium;
    // LEAD-01 gets the single sentence; any other code, the empty one too, gets the long text with
    // the phone in bold twice.
    if (errorCodeStepOne == u"LEAD-01")
        return span(QStringLiteral("Mã OTP đã được gửi về số điện thoại ") + phoneT24
                        + QStringLiteral(" Vui lòng nhập để tiếp tục"),
                    medium);
    // Two blanks before the number, as the bank writes it; kept in the rich text.
    return span(QStringLiteral("Quý khách đã có thông tin đăng ký ở Halvern với số điện thoại ") + QChar(0xA0), medium)
           + QStringLiteral("<b>") + span(phoneT24, Fonts::svnGilroyBold) + QStringLiteral("</b>")
           + span(QStringLiteral(" vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện thoại "), medium)
           + QStringLiteral("<b>") + span(phoneT24, Fonts::svnGilroyBold) + QStringLiteral("</b>")
           + span(QStringLiteral(" sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong giao dịch này. "
                                 "Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng tới chi nhánh gần nhất để "
                                 "được hỗ trợ"),
                  medium);
}

void EKycOtp::initState()
{
    // A new screen means a new OTP from the server: the last one's counts and answers are not its own.
    m_holder = &context().read<EKycOTPNotifier>();
    // Also bumps the holder's round, so an answer still pending from an earlier OTP screen is
    // ignored.
    m_holder->clearData();
    // The count-down starts at 180 when the page mounts.
    startTimer();
}

void EKycOtp::build()
{
    const EKycOTPNotifier &otp = watch<EKycOTPNotifier>();
    const EKycStepOneNotifier &stepOne = watch<EKycStepOneNotifier>();

    // Opened without a stored step-one answer (a host naming this route first): no number to show.
    const QString phoneT24 = stepOne.hasStepOneResponseModel() ? stepOne.stepOneResponseModel().data.phoneT24 : QString();
    const bool single = stepOne.errorCodeStepOne == u"LEAD-01";
    // The single sentence is centred, the long text left-aligned.
    m_destination->setAlignment(single ? Qt::AlignHCenter : Qt::AlignLeft);
    m_destination->setText(destinationHtml(stepOne.errorCodeStepOne, phoneT24));

    m_countDown->setText(span(QStringLiteral("Mã OTP sẽ hết hạn sau"), Fonts::svnGilroyMedium)
                         + span(QStringLiteral(" %1 ").arg(_remainingSeconds), Fonts::svnGilroyMedium,
                                QStringLiteral("#E10700"))
                         + span(QStringLiteral("giây"), Fonts::svnGilroyMedium));

    // The link shows the app colour once a resend is allowed, otherwise the secondary text colour;
    // the button still takes taps, and onResend drops them.
    const QColor link = _canResend ? AppConfig::instance().getColor() : QColor::fromRgba(EKycColors::secondaryText);
    m_resend->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; background: transparent; }")
                                .arg(link.name()));

    // The holder drops the code after an answer and on leaving: the boxes must not show digits that
    // are no longer there.
    if (otp.otp.isEmpty())
        m_boxes->clear();
    // The continue button is refreshed with the completeness and busy flags on every build.
    m_continue->configure(QStringLiteral("Tiếp tục"), otp.otpComplete, otp.isLoading, [this] { onContinue(); });
}

void EKycOtp::dispose()
{
    // Only the count-down is stopped here.
    if (_timer)
        _timer->stop();
}

void EKycOtp::startTimer()
{
    // Created once; a later call from onResend reuses it and starts it again.
    if (!_timer) {
        _timer = new Timer(this);
        _timer->setInterval(1000);
        connect(_timer, &Timer::timeout, this, guardedHandler(this, [this] { onTick(); }));
    }
    _timer->start();
}

void EKycOtp::onTick()
{
    // From 180, ticks 1 to 180 count down to 0 and the 181st tick allows the resend and stops the
    // timer, so a resend becomes possible about 181 seconds after the start.
    if (_remainingSeconds == 0) {
        _canResend = true;
        _timer->stop();
    } else {
        --_remainingSeconds;
    }
    markNeedsBuild();
}

void EKycOtp::onContinue()
{
    EKycOTPNotifier &holder = context().read<EKycOTPNotifier>();
    // A type that is neither mode sends nothing.
    if (type == stepOneType)
        fireAndForget(holder.stepOneConfirmOTP(context()));
    else if (type == stepFourType)
        fireAndForget(holder.stepFourConfirmOTP(context()));
}

bool EKycOtp::allowsBack() const
{
    // Back is allowed in step-one mode, before the holder is known, or while no final confirmation
    // is running.
    return type != stepFourType || !m_holder || !m_holder->isLoading;
}

bool EKycOtp::handleSystemBack()
{
    // The system back is always consumed, even when allowsBack refuses, so the navigator never
    // pops the page by itself.
    onBack();
    return true;
}

void EKycOtp::onBack()
{
    if (!allowsBack())
        return;
    // Resetting before the pop makes any answer still pending stale.
    context().read<EKycOTPNotifier>().clearData();
    NavigatorHelper::pop(context());
}

void EKycOtp::onResend()
{
    if (!_canResend)
        return;
    // The count-down is reset before the request goes out, so further taps are dropped at once.
    _remainingSeconds = countDownSeconds;
    _canResend = false;
    markNeedsBuild();
    // Stopping and starting again begins a full one-second interval from now.
    _timer->stop();
    startTimer();
    // In both modes the resend goes through the step-one holder.
    EKycStepOneNotifier &holder = context().read<EKycStepOneNotifier>();
    if (type == stepOneType)
        fireAndForget(holder.resendOtp(context()));
    else if (type == stepFourType)
        fireAndForget(holder.resendOtpStepFour(context()));
}

} // namespace ekyc
