/*
 * Writes the register and update-phone body as compact JSON, keys in assignment order. Empty
 * fields are sent as empty strings, never left out.
 */
#include "api/models/request/StepOneRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString StepOneRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["phone"] = text(phone);
    o["pid"] = text(pid);
    o["channel"] = text(channel);
    o["partnerCode"] = text(partnerCode);
    o["referralCode"] = text(referralCode);
    o["campaignId"] = text(campaignId);
    return dump(o);
}

} // namespace ekyc
