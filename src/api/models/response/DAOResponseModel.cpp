#include "api/models/response/DAOResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

DAOResponseModel::Data DAOResponseModel::Data::fromJson(const nlohmann::json &map)
{
    // Every key is read in this order; those not kept are read only to check their type.
    const JsonReader r(map);
    Data d;
    r.integer("id");
    d.name = r.text("name");
    for (const char *key : {"area", "deliveryPoint", "deptLevel", "deptParent", "misId", "HHCompany",
                            "HHBName", "LDCoCode"})
        r.text(key);
    return d;
}

DAOResponseModel DAOResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    DAOResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
