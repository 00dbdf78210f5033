#pragma once

#include <QString>

#include <optional>

namespace ekyc {

// Body of the step-4.2 submission. The three optional booleans have a third state, absent,
// written as null. The JSON key order differs from the field order (see toJson).
struct FourPointTwoRequestModel
{
    QString answerQuestion;
    QString cardRegister;
    QString daoCode;
    QString email;
    QString emailRegisterTavi;
    std::optional<bool> isReceiveAtHome;
    std::optional<bool> isRegisterCard;
    std::optional<bool> isRegisterCardVirtual;
    QString receiveAtHomeDetail;
    QString receiveAtHomeDistrict;
    QString receiveAtHomeDistrictCode;
    QString receiveAtHomeProvince;
    QString receiveAtHomeProvinceCode;
    QString receiveAtHomeWards;
    QString receiveAtHomeWardsCode;
    QString receiveCardBranchCode;
    QString receiveCardBranchAddress;
    QString receiveCardBranchProvince;
    QString receiveCardBranchProvinceCode;
    QString receiveCardBranchDistrict;
    QString receiveCardBranchDistrictCode;
    QString receiveCardBranchName;
    QString secretQuestion;
    QString userNameRegisterTavi;

    QString toJson() const;
};

} // namespace ekyc
