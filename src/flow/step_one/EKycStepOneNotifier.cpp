/*
 * Holds the step-one form state and runs its server calls. The setters store the phone and ID
 * text, and validation sets phoneError or idError. onSubmit checks both fields and then starts
 * callStepOne, which posts the form. On success, callStepOne either stores the answer and opens
 * the OTP screen, shows a dialog about an existing record, or stores the token and opens step two.
 * The LEAD-02 dialog can restart the call in change-phone mode. resendOtp and resendOtpStepFour
 * count resends through EKycOTPNotifier and refresh the stored confirmation value. The stored
 * answer, the cameras and the confirmation value throw UnsetValueError when read before they are
 * set.
 */
#include "flow/step_one/EKycStepOneNotifier.h"

#include "api/ApiHelper.h"
#include "api/StepFourApi.h"
#include "api/StepOneApi.h"
#include "components/EKycAlertDialog.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "core/ToastHelper.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QRegularExpression>

namespace ekyc {

namespace {

const QString success = QStringLiteral("SUCCESS");

// When the app configuration has no value, an empty string is used, so the request always gets a
// string.
QString referralCode()
{
    return AppConfig::instance().referralCode().value_or(QString());
}

QString campaignId()
{
    return AppConfig::instance().campaignId().value_or(QString());
}

// An answer that is no success: the client has shown the server's "FAIL" message already.
void tellRefusal(const Context &context, const StepOneResponseModel &answer)
{
    if (context.mounted() && !ApiHelper::showsMessageOf(answer.status))
        ToastHelper::showError(context, answer.message);
}

// These two codes lead to the OTP screen; callStepOne and resendOtp both use this check, so they
// agree.
bool opensOtpScreen(const QString &code)
{
    return code == u"LEAD-09" || code == u"LEAD-01";
}

} // namespace

const QList<CameraDescription> &EKycStepOneNotifier::cameras() const
{
    if (!_cameras)
        throw UnsetValueError("the camera list was never set");
    return *_cameras;
}

const StepOneResponseModel &EKycStepOneNotifier::stepOneResponseModel() const
{
    if (!_stepOneResponseModel)
        throw UnsetValueError("no step-one answer was stored");
    return *_stepOneResponseModel;
}

const QString &EKycStepOneNotifier::sessionToConfirmed() const
{
    if (!_sessionToConfirmed)
        throw UnsetValueError("no OTP confirmation value was stored");
    return *_sessionToConfirmed;
}

void EKycStepOneNotifier::setPhoneNumber(const QString &value)
{
    // Text longer than phoneLength is refused and the stored phone stays unchanged. Only reaching
    // exactly phoneLength clears the error and notifies, so shorter text is stored without a
    // rebuild.
    if (value.size() > phoneLength)
        return;
    phone = value;
    if (value.size() == phoneLength) {
        phoneError.clear();
        notifyListeners();
    }
}

bool EKycStepOneNotifier::isValidPhoneNumber(const QString &phone)
{
    // The pattern is anchored: a leading 0, one digit from 1 to 9, then exactly 8 digits.
    // "0912345678" passes; "0012345678" fails at its second digit.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0]{1,1}[1-9]{1,1}[0-9]{8,8}")));
    return phone.size() == phoneLength && pattern.match(phone).hasMatch();
}

void EKycStepOneNotifier::validatePhoneNumber()
{
    if (isValidPhoneNumber(phone))
        return;
    phoneError = phoneErrorText;
    notifyListeners();
}

void EKycStepOneNotifier::setIdNumber(const QString &value)
{
    // The error is cleared on every call, even one refused for length, but only a full-length
    // value notifies, so the cleared error appears at the next rebuild.
    idError.clear();
    if (value.size() > idMaxLength)
        return;
    idNumber = value;
    if (value.size() == idMaxLength) {
        idError.clear();
        notifyListeners();
    }
}

void EKycStepOneNotifier::setPartnerCode(const QString &code)
{
    partnerCode = code;
    notifyListeners();
}

void EKycStepOneNotifier::setCameras(const QList<CameraDescription> &cameras)
{
    // The list is stored without notifying listeners.
    _cameras = cameras;
}

void EKycStepOneNotifier::setIsLoading(bool value)
{
    isLoading = value;
    notifyListeners();
}

void EKycStepOneNotifier::setStepOneResponseModel(const StepOneResponseModel &answer)
{
    _stepOneResponseModel = answer;
    notifyListeners();
}

void EKycStepOneNotifier::setSessionToConfirmed(const QString &value)
{
    _sessionToConfirmed = value;
    notifyListeners();
}

void EKycStepOneNotifier::onSubmit(const Context &context)
{
    if (!isValidPhoneNumber(phone)) {
        phoneError = phoneErrorText;
        notifyListeners();
        return;
    }
    // Only 9 or 12 characters pass; 10 characters, for example, sets idError and stops here.
    if (idNumber.size() != 12 && idNumber.size() != 9) {
        idError = idErrorText;
        notifyListeners();
        return;
    }
    // This check comes after validation, so errors still show while a request runs; a second press
    // during a request starts nothing.
    if (isLoading)
        return;
    fireAndForget(callStepOne(context, false));
}

void EKycStepOneNotifier::keepOtpAnswer(const StepOneResponseModel &answer)
{
    setStepOneResponseModel(answer);
    // The confirmation value and the code are set directly, after the single notify that
    // setStepOneResponseModel sends.
    _sessionToConfirmed = answer.data.sessionToConfirmed;
    errorCodeStepOne = answer.code;
}

QCoro::Task<> EKycStepOneNotifier::callStepOne(Context context, bool changePhone)
{
    try {
        setIsLoading(true);
        StepOneApi api(context);
        // changePhone picks the change-number endpoint; both calls send the same form values.
        auto submitting = changePhone
                              ? api.stepOneSubmitChangePhoneNumber(phone, idNumber, partnerCode, referralCode(), campaignId())
                              : api.stepOneSubmit(phone, idNumber, partnerCode, referralCode(), campaignId());
        const StepOneResponseModel answer = co_await std::move(submitting);
        // The customer left step one meanwhile (back to the host): nothing to show the answer on.
        if (!context.mounted())
            throw ContextError("the step-one screen is gone");
        if (answer.status == success) {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"));
            // The answer code picks the next screen. A success with any other code and no token
            // only records the event.
            if (opensOtpScreen(answer.code)) {
                keepOtpAnswer(answer);
                NavigatorHelper::pushNamed(context, QStringLiteral("/otp_step_one"));
            } else if (answer.code == u"LEAD-02") {
                showLead02Dialog(context, answer.data.phoneDB);
            } else if (!answer.data.jwt.isEmpty()) {
                setStepOneResponseModel(answer);
                _sessionToConfirmed = answer.data.sessionToConfirmed;
                // The token is stored app-wide and the last step is handed to the step-two
                // notifier before step two opens.
                AppData::instance().setValue(answer.data.jwt);
                context.read<EKycStepTwoNotifier>().setLastStep(answer.data.lastStep);
                NavigatorHelper::pushNamed(context, QStringLiteral("/step_two"));
            }
        } else {
            tellRefusal(context, answer);
        }
        setIsLoading(false);
    } catch (const std::exception &error) {
        Console::print(QString::fromUtf8(error.what()));
        setIsLoading(false);
    }
    // isLoading is cleared on every path, including the ContextError thrown when the screen has
    // gone.
    setIsLoading(false);
}

void EKycStepOneNotifier::showLead02Dialog(const Context &context, const QString &phoneDB)
{
    // The phone number on record from the answer is placed inside the message.
    const QString body = QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại ") + phoneDB
                         + QStringLiteral(", quý khách có chắc muốn thay đổi số điện thoại không?");
    auto *dialog = new EKycAlertDialog(
        QStringLiteral("Thông báo"), {body},
        {{QStringLiteral("Sử dụng SĐT mới"),
          [this, context] {
              // Each button first closes the dialog; this one then resubmits with changePhone set
              // to true.
              NavigatorHelper::pop(context);
              fireAndForget(callStepOne(context, true));
          }},
         {QStringLiteral("Tiếp tục sử dụng SĐT cũ"), [context] { NavigatorHelper::pop(context); }}});
    dialog->setObjectName(QStringLiteral("alert_dialog_lead_02"));
    EKycAlertDialog::show(context, dialog);
}

QCoro::Task<> EKycStepOneNotifier::resendOtp(Context context)
{
    // When the OTP notifier refuses another resend, the OTP screen is popped and the server is not
    // asked.
    if (!context.read<EKycOTPNotifier>().increaseResendOtpCount(context)) {
        NavigatorHelper::pop(context);
        co_return;
    }
    try {
        StepOneApi api(context);
        auto submitting = api.stepOneSubmit(phone, idNumber, partnerCode, referralCode(), campaignId());
        const StepOneResponseModel answer = co_await std::move(submitting);
        // The customer left this screen meanwhile: a newer one has its own confirmation value, which
        // this answer's would replace, so that its code would be refused.
        if (!context.mounted())
            co_return;
        if (answer.status != success) {
            // A refused resend only shows the server's message, unless the client has shown it
            // already.
            tellRefusal(context, answer);
        } else if (opensOtpScreen(answer.code) && !answer.data.sessionToConfirmed.isEmpty()) {
            // The new code belongs to the new confirmation value: confirming with the old one fails.
            keepOtpAnswer(answer);
        }
    } catch (const std::exception &) {
        // A failed resend leaves the screen as it is; the customer may resend again.
    }
}

QCoro::Task<> EKycStepOneNotifier::resendOtpStepFour(Context context)
{
    // This follows the same counting as resendOtp but asks the final-step OTP endpoint. On success
    // it replaces the confirmation value, with a notify, and records the resend event.
    if (!context.read<EKycOTPNotifier>().increaseResendOtpCount(context)) {
        NavigatorHelper::pop(context);
        co_return;
    }
    try {
        StepFourApi api(context);
        auto requesting = api.registerOTPFinalStep(context);
        const StepOneResponseModel answer = co_await std::move(requesting);
        // As above: a newer final OTP screen keeps its own value, and no resend is reported for it.
        if (!context.mounted())
            co_return;
        if (answer.status == success) {
            setSessionToConfirmed(answer.data.sessionToConfirmed);
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
        } else {
            tellRefusal(context, answer);
        }
    } catch (const std::exception &) {
        // As above: the screen stays usable.
    }
}

} // namespace ekyc
