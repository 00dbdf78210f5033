/*
 * Declares the leadInfo answer, whose Data adds the kept lead fields to the address fields
 * inherited from LeadAddresses.
 */
#pragma once

#include "api/models/response/BaseResponseModel.h"
#include "api/models/response/LeadAddresses.h"

#include <optional>

namespace ekyc {

// Answer of leadInfo: the lead record as step 4.2 needs it.
struct LeadInfoResponseModel : BaseResponseModel
{
    // Inheriting LeadAddresses gives Data the fourteen address fields that fromJson fills through
    // readAddresses.
    struct Data : LeadAddresses
    {
        QString type;
        QString phone;
        QString email;
        QString accountNumber;
        QString receiveCardBranchCode;
        std::optional<bool> isRegisterCard; // absent is a state of its own, not false
        std::optional<bool> isReceiveAtHome = true; // always set after decoding
        QString cardRegister;
        QString userNameRegisterTavi;
        QString emailRegisterTavi;
        QString daoCode;
        QString introducer;
        // Matches the fallback that fromJson passes for "secretQuestion".
        QString secretQuestion = QStringLiteral("SQM");
        QString answerQuestion;
        // Kept under its own spelling, which is also the JSON key.
        bool isQEXUserNamelExist = false;
        QString nameInCard;
        std::optional<bool> isRegisterCardVirtual;
        QString onlineFeeAmount;
        QString feeCurrency;
        QString receiveCardBranchProvince;
        QString receiveCardBranchProvinceCode;
        QString receiveCardBranchDistrict;
        QString receiveCardBranchDistrictCode;
        QString receiveCardBranchName;
        QString receiveCardBranchAddress;
        // Defaults to false, unlike the 4.1 record's true.
        bool isUseCurAddress = false;

        static Data fromJson(const nlohmann::json &map);
    };

    // Filled by fromJson before the envelope is assigned into the base part.
    Data data;

    static LeadInfoResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
