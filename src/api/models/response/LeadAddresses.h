#pragma once

#include <QString>

namespace ekyc {

class JsonReader;

// The permanent and current address of a lead, as both lead records carry them.
struct LeadAddresses
{
    QString residentialAddress;
    QString residentialWard;
    QString residentialWardCode;
    QString residentialDistrict;
    QString residentialDistrictCode;
    QString residentialProvince;
    QString residentialProvinceCode;
    QString currentAddress;
    QString currentWard;
    QString currentWardCode;
    QString currentDistrict;
    QString currentDistrictCode;
    QString currentProvince;
    QString currentProvinceCode;

    // Reads the fourteen keys in this order.
    void readAddresses(const JsonReader &r);
};

} // namespace ekyc
