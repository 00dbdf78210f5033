/*
 * Reads and writes the five-key envelope; the Capture answer models call readEnvelope for their
 * top level.
 */
#include "api/models/response/BaseResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

BaseResponseModel BaseResponseModel::fromJson(const nlohmann::json &map)
{
    return readEnvelope(JsonReader(map));
}

BaseResponseModel BaseResponseModel::readEnvelope(const JsonReader &reader, Required required)
{
    // Required keys go through requiredText and the others through text. A missing optional key
    // gives empty text, while a present non-string throws either way.
    const auto read = [&](const char *key, bool mandatory) {
        return mandatory ? reader.requiredText(key) : reader.text(key);
    };
    const bool all = required == Required::All;
    BaseResponseModel envelope;
    envelope.status = read("status", all);
    envelope.code = read("code", all);
    envelope.message = read("message", all);
    // Required::Path makes only path mandatory: a body without path throws, while one without code
    // still decodes with code empty.
    envelope.path = read("path", all || required == Required::Path);
    envelope.requestId = read("requestId", all);
    return envelope;
}

nlohmann::ordered_json BaseResponseModel::toJson() const
{
    return {{"status", status.toStdString()},
            {"code", code.toStdString()},
            {"message", message.toStdString()},
            {"path", path.toStdString()},
            {"requestId", requestId.toStdString()}};
}

} // namespace ekyc
