/*
 * Builds the step-one request bodies and posts each one through StepApiCall::post, with the
 * object's context and a path under the public lead-auth API. Each method fills the channel member
 * from ApiHelper::clientId(), so callers never pass it. Each method returns the task from
 * StepApiCall::post directly, and the template argument names the response model.
 */
#include "api/StepOneApi.h"

#include "api/StepApiCall.h"
#include "api/models/request/StepOneConfirmOTPRequestModel.h"
#include "api/models/request/StepOneRequestModel.h"

namespace ekyc {

QCoro::Task<StepOneResponseModel> StepOneApi::stepOneSubmit(QString phone, QString pid, QString partnerCode,
                                                            QString referralCode, QString campaignId)
{
    // Aggregate order matters here: the third member of StepOneRequestModel is channel, so the
    // client id goes there. Swapping two QString arguments would still compile but send the values
    // under the wrong keys.
    const StepOneRequestModel request{phone, pid, ApiHelper::clientId(), partnerCode, referralCode, campaignId};
    return StepApiCall::post<StepOneResponseModel>(context, QStringLiteral("user-api/lead-auth/public/api/register"),
                                                   request.toJson());
}

// Builds the same body as stepOneSubmit and posts it to update-phone instead of register, so a
// change to the request shape must be made in both.
QCoro::Task<StepOneResponseModel> StepOneApi::stepOneSubmitChangePhoneNumber(QString phone, QString pid,
                                                                             QString partnerCode, QString referralCode,
                                                                             QString campaignId)
{
    const StepOneRequestModel request{phone, pid, ApiHelper::clientId(), partnerCode, referralCode, campaignId};
    return StepApiCall::post<StepOneResponseModel>(context, QStringLiteral("user-api/lead-auth/public/api/update-phone"),
                                                   request.toJson());
}

QCoro::Task<StepOneConfirmOTPResponseModel> StepOneApi::stepOneConfirmOtp(QString phone, QString pid,
                                                                          QString sessionToConfirmed, QString otp,
                                                                          QString partnerCode, QString referralCode,
                                                                          QString campaignId)
{
    // The brace order follows StepOneConfirmOTPRequestModel: channel third, then the session and
    // OTP, then the partner, referral and campaign fields.
    const StepOneConfirmOTPRequestModel request{phone, pid, ApiHelper::clientId(), sessionToConfirmed, otp,
                                                partnerCode, referralCode, campaignId};
    // The leading slash is part of the path: the URL carries "//" after the base URL.
    return StepApiCall::post<StepOneConfirmOTPResponseModel>(
        context, QStringLiteral("/user-api/lead-auth/public/api/confirmOTP"), request.toJson());
}

} // namespace ekyc
