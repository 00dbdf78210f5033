/*
 * Fills the fourteen address fields of a lead from a reader. The residential block comes first,
 * then the current one, each as address, ward, district and province with their codes. Both lead
 * decoders call it at a fixed point in their key sequence, right after "fullName".
 */
#include "api/models/response/LeadAddresses.h"

#include "api/models/JsonReader.h"

namespace ekyc {

void LeadAddresses::readAddresses(const JsonReader &r)
{
    residentialAddress = r.text("residentialAddress");
    residentialWard = r.text("residentialWard");
    residentialWardCode = r.text("residentialWardCode");
    residentialDistrict = r.text("residentialDistrict");
    residentialDistrictCode = r.text("residentialDistrictCode");
    residentialProvince = r.text("residentialProvince");
    residentialProvinceCode = r.text("residentialProvinceCode");
    currentAddress = r.text("currentAddress");
    currentWard = r.text("currentWard");
    currentWardCode = r.text("currentWardCode");
    currentDistrict = r.text("currentDistrict");
    currentDistrictCode = r.text("currentDistrictCode");
    currentProvince = r.text("currentProvince");
    currentProvinceCode = r.text("currentProvinceCode");
}

} // namespace ekyc
