#pragma once

#include "api/models/response/StepOneResponseModel.h"
#include "core/StepOneIntake.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace ekyc {

// Reading a value of a holder that was never set.
class UnsetValueError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Step one's state: what the customer typed, the host's partner code, the camera list, and what
// the last step-one answer left behind (the answer, its lead code, the OTP confirmation value). It
// validates and submits the registration, routes by the answer's lead code and runs both OTP resends.
class EKycStepOneNotifier : public ChangeNotifier, public StepOneIntake
{
    Q_OBJECT
public:
    static inline const QString phoneErrorText = QStringLiteral("Định dạng số điện thoại không đúng, vui lòng thử lại.");
    static inline const QString idErrorText = QStringLiteral("Số CMND không đúng định dạng");
    static constexpr int phoneLength = 10;
    static constexpr int idMaxLength = 12;

    using ChangeNotifier::ChangeNotifier;

    QString phoneError;
    QString phone;
    // "LEAD-01" or "LEAD-09": the code of the answer that opened the OTP screen.
    QString errorCodeStepOne;
    QString partnerCode;
    QString idError;
    QString idNumber;
    bool isLoading = false;

    // Each throws UnsetValueError until its value is set.
    const QList<CameraDescription> &cameras() const;
    const StepOneResponseModel &stepOneResponseModel() const;
    const QString &sessionToConfirmed() const;
    bool hasStepOneResponseModel() const { return _stepOneResponseModel.has_value(); }

    // Notifies only when the value has exactly 10 characters; a longer one is ignored.
    void setPhoneNumber(const QString &value);
    void validatePhoneNumber();
    // Notifies only when the value has exactly 12 characters; a longer one is ignored.
    void setIdNumber(const QString &value);
    void setPartnerCode(const QString &code) override;
    void setCameras(const QList<CameraDescription> &cameras) override;
    void setIsLoading(bool value);
    void setStepOneResponseModel(const StepOneResponseModel &answer);
    void setSessionToConfirmed(const QString &value);

    static bool isValidPhoneNumber(const QString &phone);

    // Checks the form and starts the registration without waiting for it; a tap while one runs
    // starts nothing.
    void onSubmit(const Context &context);
    QCoro::Task<> callStepOne(Context context, bool changePhone);
    // An answer that comes after its OTP screen is gone changes nothing.
    QCoro::Task<> resendOtp(Context context);
    QCoro::Task<> resendOtpStepFour(Context context);

private:
    void showLead02Dialog(const Context &context, const QString &phoneDB);
    // Registered with a lead code that opens the OTP screen: keeps the answer and its values.
    void keepOtpAnswer(const StepOneResponseModel &answer);

    std::optional<QList<CameraDescription>> _cameras;
    std::optional<StepOneResponseModel> _stepOneResponseModel;
    std::optional<QString> _sessionToConfirmed;
};

} // namespace ekyc
