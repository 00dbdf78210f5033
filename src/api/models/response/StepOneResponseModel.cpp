/*
 * Decodes and encodes the registration-style answer without the shared envelope. Status, code,
 * message and the data object are each read with the required readers, and Data holds only the
 * session fields.
 */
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

nlohmann::ordered_json StepOneResponseModel::Data::toJson() const
{
    // The map starts empty, so the eight session keys are its only keys.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    writeSession(map);
    return map;
}

nlohmann::ordered_json StepOneResponseModel::toJson() const
{
    return {{"status", status.toStdString()},
            {"code", code.toStdString()},
            {"message", message.toStdString()},
            {"data", data.toJson()}};
}

} // namespace ekyc
