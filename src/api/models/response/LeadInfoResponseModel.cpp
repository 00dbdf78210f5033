/*
 * Decodes the leadInfo answer. The "data" object is read key by key in a fixed sequence, most keys
 * only to check their type. The kept values land in Data, together with the fourteen address
 * fields that readAddresses fills. The envelope is assigned into the base part after the data.
 */
#include "api/models/response/LeadInfoResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

LeadInfoResponseModel::Data LeadInfoResponseModel::Data::fromJson(const nlohmann::json &map)
{
    // Every key is read in this order; those not kept are read only to check their type.
    const JsonReader r(map);
    Data d;
    // Here "id" is read as text, whereas the 4.1 record reads it as an integer.
    for (const char *key : {"id", "lastStepName", "lastStepCode"})
        r.text(key);
    d.type = r.text("type");
    for (const char *key : {"isEtb", "status", "kycStatus", "kycStatusCreateDate", "kss1Status", "kss2Status"})
        r.text(key);
    d.phone = r.text("phone");
    r.text("pid");
    d.email = r.text("email");
    for (const char *key : {"dob", "gender", "fullName"})
        r.text(key);
    d.readAddresses(r);
    for (const char *key : {"createdDate", "updatedDate"})
        r.text(key);
    d.accountNumber = r.text("accountNumber");
    for (const char *key : {"caStatus", "alCode", "receiveAtHomeProvince", "receiveAtHomeProvinceCode",
                            "receiveAtHomeDistrict", "receiveAtHomeDistrictCode", "receiveAtHomeWards",
                            "receiveAtHomeWardsCode", "receiveAtHomeDetail"})
        r.text(key);
    d.receiveCardBranchCode = r.text("receiveCardBranchCode");
    // The two optional flags use optionalBoolean, whereas isReceiveAtHome goes through boolean
    // with true, the same value as its header default.
    d.isRegisterCard = r.optionalBoolean("isRegisterCard");
    d.isReceiveAtHome = r.boolean("isReceiveAtHome", true);
    d.cardRegister = r.text("cardRegister");
    d.userNameRegisterTavi = r.text("userNameRegisterTavi");
    d.emailRegisterTavi = r.text("emailRegisterTavi");
    d.daoCode = r.text("daoCode");
    d.introducer = r.text("introducer");
    // The fallback "SQM" is the same value as the member's default in the header.
    d.secretQuestion = r.text("secretQuestion", QStringLiteral("SQM"));
    d.answerQuestion = r.text("answerQuestion");
    // "isQEXEmailExist" is checked as text, while the kept flag two lines below is read as a
    // boolean.
    r.text("isQEXEmailExist");
    d.isQEXUserNamelExist = r.boolean("isQEXUserNamelExist", false);
    // Read as a boolean and dropped; only isRegisterCardVirtual below is kept.
    r.boolean("isCanRegisterCardVirtual", false);
    d.nameInCard = r.text("nameInCard");
    d.isRegisterCardVirtual = r.optionalBoolean("isRegisterCardVirtual");
    d.onlineFeeAmount = r.text("onlineFeeAmount");
    d.feeCurrency = r.text("feeCurrency");
    r.text("uses");
    d.receiveCardBranchProvince = r.text("receiveCardBranchProvince");
    d.receiveCardBranchProvinceCode = r.text("receiveCardBranchProvinceCode");
    d.receiveCardBranchDistrict = r.text("receiveCardBranchDistrict");
    d.receiveCardBranchDistrictCode = r.text("receiveCardBranchDistrictCode");
    d.receiveCardBranchName = r.text("receiveCardBranchName");
    d.receiveCardBranchAddress = r.text("receiveCardBranchAddress");
    r.text("companyCif");
    // Falls back to false here, while the 4.1 record uses true.
    d.isUseCurAddress = r.boolean("isUseCurAddress", false);
    for (const char *key : {"pidIssueDate", "pidIssueLoc"})
        r.text(key);
    return d;
}

LeadInfoResponseModel LeadInfoResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    LeadInfoResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
