/*
 * Decodes the answer to a special-number selection and encodes it back. Data reads and writes the
 * same six keys in the same order. The response's toJson starts from the base envelope and adds
 * the data under "data".
 */
#include "api/models/response/SelectAccountResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

SelectAccountResponseModel::Data SelectAccountResponseModel::Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    // "id" is read as an integer into a qint64 and written back as a JSON number.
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

nlohmann::ordered_json SelectAccountResponseModel::Data::toJson() const
{
    return {{"id", id},
            {"accountNumber", accountNumber.toStdString()},
            {"status", status.toStdString()},
            {"createdDate", createdDate.toStdString()},
            {"updatedDate", updatedDate.toStdString()},
            {"alCode", alCode.toStdString()}};
}

nlohmann::ordered_json SelectAccountResponseModel::toJson() const
{
    nlohmann::ordered_json map = BaseResponseModel::toJson();
    // ordered_json appends a key not yet present, so "data" follows the envelope keys.
    map["data"] = data.toJson();
    return map;
}

} // namespace ekyc
