/*
 * Decodes the first OTP confirmation. Data reads "id" and then the eight session keys through
 * StepOneSession. The envelope, with "path" required, is assigned into the base part after the
 * data.
 */
#include "api/models/response/StepOneConfirmOTPResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

StepOneConfirmOTPResponseModel::Data StepOneConfirmOTPResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    d.id = r.integer("id");
    d.readSession(r);
    return d;
}

StepOneConfirmOTPResponseModel StepOneConfirmOTPResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    StepOneConfirmOTPResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r, Required::Path);
    return m;
}

nlohmann::ordered_json StepOneConfirmOTPResponseModel::Data::toJson() const
{
    // "id" is placed first, and writeSession appends the session keys after it.
    nlohmann::ordered_json map = {{"id", id}};
    writeSession(map);
    return map;
}

nlohmann::ordered_json StepOneConfirmOTPResponseModel::toJson() const
{
    nlohmann::ordered_json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

} // namespace ekyc
