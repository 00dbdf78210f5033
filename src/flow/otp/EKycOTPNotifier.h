#pragma once

#include "api/models/response/FinishResponseModel.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace ekyc {

// The OTP screen's state in both modes: the code typed, the busy flag of a confirmation, the counters
// of wrong codes and resends of the OTP screen shown, and the final confirmation's answer. It confirms
// the first OTP and routes by the lead's progress, or confirms the final OTP and opens the success
// screen.
class EKycOTPNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    static inline const QString tooManyTimesText =
        QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");
    static inline const QString otpLengthText = QStringLiteral("Mã OTP phải có độ dài 6 ký tự.");
    static inline const QString failureText = QStringLiteral("Có lỗi xảy ra, vui lòng thử lại sau");
    static constexpr int otpLength = 6;
    // A fourth resend, or a fourth wrong code, is one too many.
    static constexpr int limit = 3;

    using ChangeNotifier::ChangeNotifier;

    qint64 wrongOtpCount = 0;
    qint64 resendOtpCount = 0;
    bool isLoading = false;
    QString otp;
    bool otpComplete = false;

    // Throws UnsetValueError until a final confirmation has answered.
    const FinishResponseModel &finishResponseModel() const;
    bool hasFinishResponseModel() const { return _finishResponseModel.has_value(); }
    // The final confirmation's answer for the host: the first call after each answer has it, every
    // later one none, so the host gets a result once whatever the taps. None before any answer.
    std::optional<FinishResponseModel> takeResultForHost();

    // Never prints the code.
    void setOtp(const QString &value);
    // `otpComplete` stays as it was.
    void clearOtp();
    // Both counters and the busy flag back to their start; notifies once. Run when an OTP screen opens
    // (each OTP the server sends has its own counts) and when it is left by "Quay lại": an answer
    // still awaited then belongs to a screen that is gone.
    void clearData();
    void setIsLoading(bool value);

    // False from the fourth call on (after an error toast) until clearData(); the caller closes the
    // OTP screen then.
    bool increaseResendOtpCount(const Context &context);
    // The fourth wrong code shows an error toast, resets the count and goes back to step one.
    void increaseWrongOtpCount(const Context &context);
    // Replaces the OTP screen by the screen of the lead's progress; stays when no rule matches.
    void navigateLastStep(const Context &context, const QString &lastStep, const QString &type);

    // A tap while a confirmation runs sends nothing. An answer that comes after clearData() changes
    // nothing, except a final confirmation's success: the server has opened the account, so the flow
    // goes on to the success screen from wherever the navigator is.
    QCoro::Task<> stepOneConfirmOTP(Context context);
    QCoro::Task<> stepFourConfirmOTP(Context context);
    QCoro::Task<> openUrl(Context context);

private:
    void showMyDialog(const Context &context);
    void showMyDialogWithMessage(const Context &context, const QString &message);

    // Keeps a final confirmation's answer, not yet handed to the host.
    void keepFinishResponseModel(FinishResponseModel answer);

    std::optional<FinishResponseModel> _finishResponseModel;
    bool _resultHandedOn = false;
    // Counts clearData() calls: a confirmation started in an earlier round has lost its screen.
    quint64 m_round = 0;
};

} // namespace ekyc
