#pragma once

#include "platform/Page.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace ekyc {

class EKycButtonAction;
class EKycButtonActionNoBg;
class EKycOTPEditTexts;
class EKycOTPNotifier;
class Timer;

// The OTP screen, "/otp_step_one" (mode "OTP_STEP_ONE") and "/otp_step_four" ("OTP_STEP_FOUR"): where
// the code was sent, six code boxes, a 180-second count-down after which the code may be sent again,
// back and continue. Everything but the count-down lives in the OTP and step-one holders.
class EKycOtp : public Page
{
    Q_OBJECT
public:
    static inline const QString stepOneType = QStringLiteral("OTP_STEP_ONE");
    static inline const QString stepFourType = QStringLiteral("OTP_STEP_FOUR");
    static constexpr int countDownSeconds = 180;

    explicit EKycOtp(QString type, QWidget *parent = nullptr);

    const QString type;

    int remainingSeconds() const { return _remainingSeconds; }
    bool canResend() const { return _canResend; }
    EKycOTPEditTexts *boxes() const { return m_boxes; }
    QLabel *destinationText() const { return m_destination; }
    QLabel *countDownText() const { return m_countDown; }
    QPushButton *resendButton() const { return m_resend; }
    EKycButtonActionNoBg *backButton() const { return m_back; }
    EKycButtonAction *continueButton() const { return m_continue; }

    // The destination text: the single sentence after "LEAD-01", else the long text naming the phone twice.
    static QString destinationHtml(const QString &errorCodeStepOne, const QString &phoneT24);

    // Not while the final confirmation runs: its answer may be the opened account.
    bool allowsBack() const override;

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    bool handleSystemBack() override;

private:
    void startTimer();
    void onTick();
    void onContinue();
    void onBack();
    void onResend();

    // Set once mounted; holders outlive every page.
    EKycOTPNotifier *m_holder = nullptr;
    Timer *_timer = nullptr;
    int _remainingSeconds = countDownSeconds;
    bool _canResend = false;

    QLabel *m_destination = nullptr;
    EKycOTPEditTexts *m_boxes = nullptr;
    QLabel *m_countDown = nullptr;
    QPushButton *m_resend = nullptr;
    EKycButtonActionNoBg *m_back = nullptr;
    EKycButtonAction *m_continue = nullptr;
};

} // namespace ekyc
