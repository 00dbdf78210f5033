/*
 * Writes the first OTP confirmation body as compact JSON. The keys come out in the assignment
 * order below, with sessionToConfirmed and otp between channel and the partner, referral and
 * campaign fields.
 */
#include "api/models/request/StepOneConfirmOTPRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString StepOneConfirmOTPRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["phone"] = text(phone);
    o["pid"] = text(pid);
    o["channel"] = text(channel);
    o["sessionToConfirmed"] = text(sessionToConfirmed);
    o["otp"] = text(otp);
    o["partnerCode"] = text(partnerCode);
    o["referralCode"] = text(referralCode);
    o["campaignId"] = text(campaignId);
    return dump(o);
}

} // namespace ekyc
