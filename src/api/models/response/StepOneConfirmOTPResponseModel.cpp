#include "api/models/response/StepOneConfirmOTPResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

StepOneConfirmOTPResponseModel::Data StepOneConfirmOTPResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    d.id = r.integer("id");
    d.jwt = r.text("jwt");
    d.sessionToConfirmed = r.text("sessionToConfirmed");
    d.phoneInput = r.text("phoneInput");
    d.phoneDB = r.text("phoneDB");
    d.phoneT24 = r.text("phoneT24");
    d.lastStep = r.text("lastStep");
    d.type = r.text("type");
    d.showData = r.boolean("showData", false);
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

} // namespace ekyc
