#pragma once

#include <QString>

namespace ekyc {

// Body of register and update-phone.
struct StepOneRequestModel
{
    QString phone;
    QString pid;
    QString channel;
    QString partnerCode;
    QString referralCode;
    QString campaignId;

    QString toJson() const;
};

} // namespace ekyc
