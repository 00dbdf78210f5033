/*
 * Decodes the front-of-card answer into the envelope and the six card fields kept in Data; the
 * other members of data are checked but dropped.
 */
#include "api/models/response/CaptureFrontResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

CaptureFrontResponseModel::Data CaptureFrontResponseModel::Data::fromJson(const nlohmann::json &map)
{
    // Every key is read in this order; those not kept are read only to check their type.
    const JsonReader r(map);
    Data d;
    d.pid = r.text("pid");
    d.name = r.text("name");
    d.dob = r.text("dob");
    d.address = r.text("address");
    // code must be an integer if present; its value is dropped.
    r.integer("code");
    r.text("croppedImage");
    d.doe = r.text("doe");
    r.text("home");
    d.message = r.text("message");
    // Each of these is only checked to be a string. A number in any of them, say "sex":1, fails
    // the whole decoding.
    for (const char *key : {"nationality", "phone", "requestId", "residentialDistrict",
                            "residentialDistrictCode", "residentialProvince", "residentialProvinceCode",
                            "residentialStreet", "residentialWard", "residentialWardCode", "sessionId",
                            "sex", "type", "typeNew"})
        r.text(key);
    return d;
}

CaptureFrontResponseModel CaptureFrontResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    CaptureFrontResponseModel m;
    // Absent or null data gives an empty object, so every card field becomes empty text.
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
