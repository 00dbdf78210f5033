#pragma once

#include <QString>

namespace ekyc {

// Body of the first OTP confirmation.
struct StepOneConfirmOTPRequestModel
{
    QString phone;
    QString pid;
    QString channel;
    QString sessionToConfirmed;
    QString otp;
    QString partnerCode;
    QString referralCode;
    QString campaignId;

    QString toJson() const;
};

} // namespace ekyc
