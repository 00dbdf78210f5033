#pragma once

#include <QString>

namespace ekyc {

// Body of the final OTP confirmation.
struct StepFourOTPConfirmRequestModel
{
    QString sessionToConfirmed;
    QString otp;

    QString toJson() const;
};

} // namespace ekyc
