/*
 * Holds the OTP screen's state and runs the two confirmations as coroutines. Each confirmation
 * checks the code length and the busy flag, notes the current m_round, sets busy and awaits the
 * API; afterwards it acts only if no clearData() ran in between, except for a final success. A
 * first-OTP success routes through navigateLastStep or shows a dialog for LEAD-04 and LEAD-05, and
 * a wrong code goes through increaseWrongOtpCount. A final answer is kept until takeResultForHost
 * hands it over once.
 */
#include "flow/otp/EKycOTPNotifier.h"

#include "api/ApiErrors.h"
#include "api/StepFourApi.h"
#include "api/StepOneApi.h"
#include "components/EKycAlertDialog.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/EventHelper.h"
#include "core/LinkHelper.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "core/ToastHelper.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace ekyc {

namespace {

// The status of an accepted code; any other status in an answer counts as a wrong code.
const QString success = QStringLiteral("SUCCESS");

// A failed request has been told already (by the client or the step call); anything else that
// went wrong gets this holder's own word.
void tellFailure(const Context &context, const std::exception &error)
{
    // A page that is no longer mounted gets no toast either.
    if (context.mounted() && !dynamic_cast<const ApiException *>(&error))
        ToastHelper::showError(context, EKycOTPNotifier::failureText);
}

} // namespace

const FinishResponseModel &EKycOTPNotifier::finishResponseModel() const
{
    if (!_finishResponseModel)
        throw UnsetValueError("no final confirmation has answered");
    return *_finishResponseModel;
}

std::optional<FinishResponseModel> EKycOTPNotifier::takeResultForHost()
{
    // After one hand-over, every later call gets nothing until keepFinishResponseModel stores a
    // new answer and resets the flag.
    if (!_finishResponseModel || _resultHandedOn)
        return std::nullopt;
    _resultHandedOn = true;
    return _finishResponseModel;
}

void EKycOTPNotifier::keepFinishResponseModel(FinishResponseModel answer)
{
    _finishResponseModel = std::move(answer);
    // A new answer, a failed one too, is available to the host again.
    _resultHandedOn = false;
}

void EKycOTPNotifier::setOtp(const QString &value)
{
    otp = value;
    // Complete only at exactly six characters: five digits leave otpComplete false.
    otpComplete = value.size() == otpLength;
    notifyListeners();
}

void EKycOTPNotifier::clearOtp()
{
    otp.clear();
    notifyListeners();
}

void EKycOTPNotifier::clearData()
{
    // Bumping the round first makes every confirmation still waiting for its answer stale.
    ++m_round;
    wrongOtpCount = 0;
    resendOtpCount = 0;
    isLoading = false;
    // clearOtp notifies, so the whole reset notifies listeners once.
    clearOtp();
}

void EKycOTPNotifier::setIsLoading(bool value)
{
    isLoading = value;
    notifyListeners();
}

bool EKycOTPNotifier::increaseResendOtpCount(const Context &context)
{
    ++resendOtpCount;
    const bool allowed = resendOtpCount <= limit;
    if (!allowed)
        ToastHelper::showError(context, tooManyTimesText);
    notifyListeners();
    return allowed;
}

void EKycOTPNotifier::increaseWrongOtpCount(const Context &context)
{
    ++wrongOtpCount;
    Console::print(QStringLiteral("wrongOtpCount: %1").arg(wrongOtpCount));
    // The fourth wrong code makes the count 4, above the limit of 3; it goes back to 0 before the
    // pages close.
    if (wrongOtpCount > limit) {
        wrongOtpCount = 0;
        // The toast lives outside the page stack, so it stays while the pages above step one close.
        ToastHelper::showError(context, tooManyTimesText);
        NavigatorHelper::popUntil(context, QStringLiteral("/step_one"));
    }
    notifyListeners();
}

void EKycOTPNotifier::navigateLastStep(const Context &context, const QString &lastStep, const QString &type)
{
    // The last step is stored in the step-two holder even when no route below matches.
    context.read<EKycStepTwoNotifier>().setLastStep(lastStep);
    QString route;
    QVariant arguments;
    // SPECIAL, in any case and with surrounding blanks, wins over every last step, and step two
    // gets the last step as its argument.
    if (type.toUpper().trimmed() == u"SPECIAL") {
        route = QStringLiteral("/step_two");
        arguments = QVariantMap{{QStringLiteral("lastStep"), lastStep}};
    } else if (lastStep.isEmpty() || lastStep.startsWith(u'1')) {
        route = QStringLiteral("/step_two");
    } else if (lastStep.startsWith(u'2') || lastStep == u"3-0" || lastStep == u"3-1" || lastStep == u"3-2") {
        route = QStringLiteral("/step_three");
    } else if (lastStep == u"3-3") {
        route = QStringLiteral("/step_four_point_one");
    } else if (lastStep == u"4-1" || lastStep == u"4-2") {
        route = QStringLiteral("/step_four_point_two");
    } else {
        return;
    }
    NavigatorHelper::pushReplacementNamed(context, route, arguments);
}

QCoro::Task<> EKycOTPNotifier::stepOneConfirmOTP(Context context)
{
    // The length is checked before the busy flag, so a short code gets its toast even while a
    // confirmation runs.
    if (otp.size() != otpLength) {
        ToastHelper::showError(context, otpLengthText);
        co_return;
    }
    if (isLoading)
        co_return;
    // The round as it was at the tap; compared after the await to find out whether the screen was
    // reset or left.
    const quint64 round = m_round;
    try {
        setIsLoading(true);
        EKycStepOneNotifier &stepOne = context.read<EKycStepOneNotifier>();
        StepOneApi api(context);
        auto confirming = api.stepOneConfirmOtp(stepOne.phone, stepOne.idNumber, stepOne.sessionToConfirmed(), otp,
                                                stepOne.partnerCode,
                                                AppConfig::instance().referralCode().value_or(QString()),
                                                AppConfig::instance().campaignId().value_or(QString()));
        const StepOneConfirmOTPResponseModel answer = co_await std::move(confirming);
        // A stale answer changes nothing, not even the busy flag, which clearData() has already
        // reset.
        if (round != m_round)
            co_return;
        // Each current answer, right or wrong, drops the code, so build() empties the boxes.
        clearOtp();
        if (!context.mounted()) {
            setIsLoading(false);
            co_return;
        }
        if (answer.status == success) {
            // LEAD-04 and LEAD-05 get a dialog and no navigation; any other success needs a token
            // before the flow goes on.
            if (answer.code == u"LEAD-04") {
                showMyDialog(context);
            } else if (answer.code == u"LEAD-05") {
                showMyDialogWithMessage(context, answer.message);
            } else {
                EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OTP"));
                if (answer.data.jwt.isEmpty()) {
                    ToastHelper::showError(context, failureText);
                } else {
                    // The token is stored before the route changes.
                    AppData::instance().setValue(answer.data.jwt);
                    // After LEAD-09 in step one, the phone number in the answer replaces the
                    // stored one.
                    if (stepOne.errorCodeStepOne == u"LEAD-09")
                        stepOne.setPhoneNumber(answer.data.phoneDB);
                    navigateLastStep(context, answer.data.lastStep, answer.data.type);
                }
            }
        } else {
            // Any status but SUCCESS counts as a wrong code.
            increaseWrongOtpCount(context);
        }
        setIsLoading(false);
    } catch (const std::exception &error) {
        Console::print(QString::fromUtf8(error.what()));
        // An error in a stale round is only logged.
        if (round != m_round)
            co_return;
        tellFailure(context, error);
        setIsLoading(false);
    }
}

QCoro::Task<> EKycOTPNotifier::stepFourConfirmOTP(Context context)
{
    if (otp.size() != otpLength) {
        ToastHelper::showError(context, otpLengthText);
        // Unlike step one, listeners are notified here too.
        notifyListeners();
        co_return;
    }
    if (isLoading)
        co_return;
    const quint64 round = m_round;
    try {
        setIsLoading(true);
        const QString sessionToConfirmed = context.read<EKycStepOneNotifier>().sessionToConfirmed();
        // The account may be opened after the OTP screen is gone; the flow goes on from the navigator then.
        const QPointer<Navigator> navigator = &context.navigator();
        StepFourApi api(context);
        auto confirming = api.stepFourConfirmOtp(context, sessionToConfirmed, otp);
        FinishResponseModel answer = co_await std::move(confirming);
        // current only matters for failures; a success goes on even when the round has changed.
        const bool current = round == m_round;
        if (answer.status == success) {
            keepFinishResponseModel(std::move(answer));
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP"));
            // The stored context is used while its page is mounted, otherwise a context built from
            // the navigator.
            const Context from = context.mounted() ? context : Context(navigator);
            NavigatorHelper::pushNamed(from, QStringLiteral("/success_page"));
        } else if (current) {
            keepFinishResponseModel(std::move(answer));
            if (context.mounted())
                increaseWrongOtpCount(context);
        }
        // The busy flag is left alone in a stale round, where clearData() has already reset it.
        if (current)
            setIsLoading(false);
    } catch (const std::exception &error) {
        // The customer keeps the code and can try again.
        Console::print(QString::fromUtf8(error.what()));
        if (round != m_round)
            co_return;
        tellFailure(context, error);
        setIsLoading(false);
    }
}

void EKycOTPNotifier::showMyDialog(const Context &context)
{
    // The hotline from the settings goes into the second paragraph.
    const QString hotline = Settings::current().supportHotline;
    auto *dialog = new EKycAlertDialog(
        QStringLiteral("Thông báo"),
        {QStringLiteral("Quý khách đã sở hữu tài khoản Halvern TAVI, vui lòng đăng nhập Halvern TAVI để thực hiện mở "
                        "tài khoản mới."),
         QStringLiteral("Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline ") + hotline
             + QStringLiteral(" hoặc ra chi nhánh gần nhất để được hỗ trợ.")},
        {{QStringLiteral("Đồng ý"), [context] { NavigatorHelper::pop(context); }}});
    EKycAlertDialog::show(context, dialog);
}

void EKycOTPNotifier::showMyDialogWithMessage(const Context &context, const QString &message)
{
    // The link's failure toast goes on the OTP screen: the dialog is closed by then.
    auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), {message},
                                       {{QStringLiteral("Đồng ý"), [this, context] {
                                             // The link is started as a detached task, and the pop
                                             // runs right after it.
                                             fireAndForget(openUrl(context));
                                             NavigatorHelper::pop(context);
                                         }}});
    EKycAlertDialog::show(context, dialog);
}

QCoro::Task<> EKycOTPNotifier::openUrl(Context context)
{
    // The coroutine has nothing to await; it returns as soon as the URL has been handed to
    // LinkHelper.
    LinkHelper::openOrToast(context, QUrl(Settings::current().digitalBankingRegisterUrl),
                            QStringLiteral("Lỗi không tìm thấy Halvern TAVI"));
    co_return;
}

} // namespace ekyc
