/*
 * Decodes the back-of-card answer. The data member is read first, then the envelope with no key
 * required, so a bad data member throws before any envelope check.
 */
#include "api/models/response/CaptureBackResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

CaptureBackResponseModel::Data CaptureBackResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    d.issueDate = r.text("issueDate");
    d.issueLoc = r.text("issueLoc");
    d.type = r.text("type");
    return d;
}

CaptureBackResponseModel CaptureBackResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    CaptureBackResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    // Assigning through the base reference overwrites only the envelope part and leaves data as it
    // was read.
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
