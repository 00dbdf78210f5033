/*
 * Decodes and re-encodes the province tree. Each level's fromJson reads its text fields and passes
 * its nested lists to r.list with the element type. Each toJson writes the same keys in the same
 * order, using listJson to turn a QList into a JSON array.
 */
#include "api/models/response/ProvinceResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

BranchInfos BranchInfos::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    BranchInfos b;
    b.branchName = r.text("branchName");
    b.branchCode = r.text("branchCode");
    b.branchType = r.text("branchType");
    b.branchAddress = r.text("branchAddress");
    return b;
}

WardsInfos WardsInfos::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    WardsInfos w;
    w.wardName = r.text("wardName");
    w.wardCode = r.text("wardCode");
    w.wardType = r.text("wardType");
    w.wardId = r.text("wardId");
    return w;
}

DistrictsInfos DistrictsInfos::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    DistrictsInfos d;
    d.districtName = r.text("districtName");
    d.districtCode = r.text("districtCode");
    d.districtType = r.text("districtType");
    d.wardsInfos = r.list<WardsInfos>("wardsInfos");
    d.branchInfos = r.list<BranchInfos>("branchInfos");
    return d;
}

ProvinceInfos ProvinceInfos::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    ProvinceInfos p;
    p.provinceName = r.text("provinceName");
    p.provinceCode = r.text("provinceCode");
    p.provinceType = r.text("provinceType");
    p.districtsInfos = r.list<DistrictsInfos>("districtsInfos");
    // These are the province's own branches, kept apart from the ones listed inside its districts.
    p.branchInfos = r.list<BranchInfos>("branchInfos");
    return p;
}

ProvinceResponseModel::Data ProvinceResponseModel::Data::fromJson(const nlohmann::json &map)
{
    // The aggregate gets its single list from "provinceInfos".
    return {JsonReader(map).list<ProvinceInfos>("provinceInfos")};
}

ProvinceResponseModel ProvinceResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    ProvinceResponseModel m;
    // The envelope fields are read here directly and before the data, the reverse of the answers
    // that use readEnvelope.
    m.status = r.text("status");
    m.code = r.text("code");
    m.message = r.text("message");
    m.data = Data::fromJson(r.object("data"));
    return m;
}

namespace {

template<typename T>
nlohmann::ordered_json listJson(const QList<T> &items)
{
    // Starting from an explicit array makes an empty QList serialize as [] rather than null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const T &item : items)
        list.push_back(item.toJson());
    return list;
}

} // namespace

nlohmann::ordered_json BranchInfos::toJson() const
{
    // Keys follow fromJson's read order, so decoding and then encoding keeps the key order.
    return {{"branchName", branchName.toStdString()},
            {"branchCode", branchCode.toStdString()},
            {"branchType", branchType.toStdString()},
            {"branchAddress", branchAddress.toStdString()}};
}

nlohmann::ordered_json WardsInfos::toJson() const
{
    return {{"wardName", wardName.toStdString()},
            {"wardCode", wardCode.toStdString()},
            {"wardType", wardType.toStdString()},
            {"wardId", wardId.toStdString()}};
}

nlohmann::ordered_json DistrictsInfos::toJson() const
{
    return {{"districtName", districtName.toStdString()},
            {"districtCode", districtCode.toStdString()},
            {"districtType", districtType.toStdString()},
            {"wardsInfos", listJson(wardsInfos)},
            {"branchInfos", listJson(branchInfos)}};
}

nlohmann::ordered_json ProvinceInfos::toJson() const
{
    return {{"provinceName", provinceName.toStdString()},
            {"provinceCode", provinceCode.toStdString()},
            {"provinceType", provinceType.toStdString()},
            {"districtsInfos", listJson(districtsInfos)},
            {"branchInfos", listJson(branchInfos)}};
}

nlohmann::ordered_json ProvinceResponseModel::Data::toJson() const
{
    // A single key; the status, code and message are added by the response's toJson.
    return {{"provinceInfos", listJson(provinceInfos)}};
}

nlohmann::ordered_json ProvinceResponseModel::toJson() const
{
    // Status, code and message come first and "data" last, the same order fromJson reads them in.
    return {{"status", status.toStdString()},
            {"code", code.toStdString()},
            {"message", message.toStdString()},
            {"data", data.toJson()}};
}

} // namespace ekyc
