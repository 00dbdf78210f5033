#include "api/models/response/StepOneResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

StepOneResponseModel::Data StepOneResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    d.readSession(r);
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
