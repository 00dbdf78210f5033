#include "api/models/response/SelectAccountResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

SelectAccountResponseModel::Data SelectAccountResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    d.id = r.integer("id");
    d.accountNumber = r.text("accountNumber");
    d.status = r.text("status");
    d.createdDate = r.text("createdDate");
    d.updatedDate = r.text("updatedDate");
    d.alCode = r.text("alCode");
    return d;
}

SelectAccountResponseModel SelectAccountResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    SelectAccountResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
