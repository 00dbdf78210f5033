#include "api/models/response/StepOneResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

StepOneResponseModel::Data StepOneResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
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

StepOneResponseModel StepOneResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    StepOneResponseModel m;
    m.status = r.requiredText("status");
    m.code = r.requiredText("code");
    m.message = r.requiredText("message");
    m.data = Data::fromJson(r.requiredObject("data"));
    return m;
}

} // namespace ekyc
