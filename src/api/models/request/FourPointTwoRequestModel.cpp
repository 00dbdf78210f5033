/*
 * Serializes the step-4.2 body in insertion order, so the keys come out in the assignment order
 * here rather than the struct's. Empty strings are still written as "".
 */
#include "api/models/request/FourPointTwoRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString FourPointTwoRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["answerQuestion"] = text(answerQuestion);
    o["cardRegister"] = text(cardRegister);
    o["daoCode"] = text(daoCode);
    o["email"] = text(email);
    o["emailRegisterTavi"] = text(emailRegisterTavi);
    // Each optional flag keeps its key: an unset isRegisterCard is sent as "isRegisterCard":null,
    // not left out.
    o["isReceiveAtHome"] = optionalBoolean(isReceiveAtHome);
    o["isRegisterCard"] = optionalBoolean(isRegisterCard);
    o["isRegisterCardVirtual"] = optionalBoolean(isRegisterCardVirtual);
    o["receiveAtHomeDetail"] = text(receiveAtHomeDetail);
    o["receiveAtHomeDistrict"] = text(receiveAtHomeDistrict);
    o["receiveAtHomeDistrictCode"] = text(receiveAtHomeDistrictCode);
    o["receiveAtHomeProvince"] = text(receiveAtHomeProvince);
    o["receiveAtHomeProvinceCode"] = text(receiveAtHomeProvinceCode);
    o["receiveAtHomeWards"] = text(receiveAtHomeWards);
    o["receiveAtHomeWardsCode"] = text(receiveAtHomeWardsCode);
    o["receiveCardBranchCode"] = text(receiveCardBranchCode);
    // secretQuestion and userNameRegisterTavi sit between receiveCardBranchCode and the other five
    // branch keys. Keep them here when adding branch fields, or the key order changes.
    o["secretQuestion"] = text(secretQuestion);
    o["userNameRegisterTavi"] = text(userNameRegisterTavi);
    o["receiveCardBranchAddress"] = text(receiveCardBranchAddress);
    o["receiveCardBranchProvince"] = text(receiveCardBranchProvince);
    o["receiveCardBranchProvinceCode"] = text(receiveCardBranchProvinceCode);
    o["receiveCardBranchDistrict"] = text(receiveCardBranchDistrict);
    o["receiveCardBranchDistrictCode"] = text(receiveCardBranchDistrictCode);
    o["receiveCardBranchName"] = text(receiveCardBranchName);
    return dump(o);
}

} // namespace ekyc
