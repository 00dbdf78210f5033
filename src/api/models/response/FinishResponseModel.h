#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the final OTP confirmation: the outcome of the account opening, and the result text
// handed to the host. "path" is required.
struct FinishResponseModel : BaseResponseModel
{
    struct Data
    {
        QString code;
        QString message;
        QString status;
        QString cif;
        QString accountNumber;
        QString debitCardNumber;
        QString kroUserName;
        QString kroReason;
        QString fee;
        QString registerFATCAStatus;
        QString updateCifStatus;
        QString kroStatus;
        QString van;
        QString holdStatus;
        QString timeOfHolding;
        QString accountNumberTransactionId;
        QString sessionId;
        QString fullName;
        QString cardName;
        QString addressBranch;
        QString addressReceiveCard;

        static Data fromJson(const nlohmann::json &map);
        // Compact JSON object of the 21 members in declaration order.
        QString toJsonString() const;
    };

    Data data;

    static FinishResponseModel fromJson(const nlohmann::json &map);
    // Compact JSON object of the envelope whose "data" is the data's JSON text as a string.
    QString toJsonString() const;
};

} // namespace ekyc
