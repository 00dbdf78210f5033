/*
 * Decodes the liveness answer: the envelope is kept, and data is type-checked and then dropped.
 */
#include "api/models/response/CaptureLivenessResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

CaptureLivenessResponseModel::Data CaptureLivenessResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    // issueDate and issueLoc are only checked: if present, each must be a string, else DecodeError
    // is thrown.
    r.text("issueDate");
    r.text("issueLoc");
    // Data has no members, so an empty one is returned.
    return {};
}

CaptureLivenessResponseModel CaptureLivenessResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    CaptureLivenessResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
