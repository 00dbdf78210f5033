/*
 * Declares the client for the first registration step: submitting phone and pid, resubmitting with
 * a changed phone number, and confirming the OTP that follows. All three coroutines read the one
 * Context held by the object.
 */
#pragma once

#include "api/models/response/StepOneConfirmOTPResponseModel.h"
#include "api/models/response/StepOneResponseModel.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// Register, change of phone number and the first OTP confirmation.
class StepOneApi
{
public:
    // Moves the given context into the member that every call reads.
    explicit StepOneApi(Context context)
        : context(std::move(context))
    {
    }

    QCoro::Task<StepOneResponseModel> stepOneSubmit(QString phone, QString pid, QString partnerCode,
                                                    QString referralCode, QString campaignId);
    QCoro::Task<StepOneResponseModel> stepOneSubmitChangePhoneNumber(QString phone, QString pid, QString partnerCode,
                                                                     QString referralCode, QString campaignId);
    // Takes the sessionToConfirmed from the earlier submit answer together with the OTP, and
    // resends the same partner, referral and campaign values.
    QCoro::Task<StepOneConfirmOTPResponseModel> stepOneConfirmOtp(QString phone, QString pid, QString sessionToConfirmed,
                                                                  QString otp, QString partnerCode,
                                                                  QString referralCode, QString campaignId);

    Context context;
};

} // namespace ekyc
