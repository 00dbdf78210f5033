/*
 * Serializes the step-4.1 body to compact JSON text. Object keeps insertion order, so the keys
 * appear in the order of the assignments below, and moving a line moves its key. Strings go
 * through text, and both flags are written as JSON booleans. Empty fields are sent as empty
 * strings, not left out.
 */
#include "api/models/request/FourPointOneRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString FourPointOneRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["gender"] = text(gender);
    o["isUSCitizen"] = isUSCitizen;
    o["residentialProvince"] = text(residentialProvince);
    o["residentialProvinceCode"] = text(residentialProvinceCode);
    o["residentialDistrict"] = text(residentialDistrict);
    o["residentialDistrictCode"] = text(residentialDistrictCode);
    o["residentialWard"] = text(residentialWard);
    o["residentialWardCode"] = text(residentialWardCode);
    o["residentialAddress"] = text(residentialAddress);
    o["isUseCurAddress"] = isUseCurAddress;
    o["currentProvince"] = text(currentProvince);
    o["currentDistrict"] = text(currentDistrict);
    o["currentWard"] = text(currentWard);
    o["currentProvinceCode"] = text(currentProvinceCode);
    o["currentDistrictCode"] = text(currentDistrictCode);
    o["currentWardCode"] = text(currentWardCode);
    o["currentAddress"] = text(currentAddress);
    o["uses"] = text(uses);
    return dump(o);
}

} // namespace ekyc
