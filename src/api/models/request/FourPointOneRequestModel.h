#pragma once

#include <QString>

namespace ekyc {

// Body of the step-4.1 submission. The permanent address alternates name and code, the current
// address gives the three names before the three codes: both orders are what the server reads.
struct FourPointOneRequestModel
{
    QString gender;
    bool isUSCitizen;
    QString residentialProvince;
    QString residentialProvinceCode;
    QString residentialDistrict;
    QString residentialDistrictCode;
    QString residentialWard;
    QString residentialWardCode;
    QString residentialAddress;
    bool isUseCurAddress;
    QString currentProvince;
    QString currentDistrict;
    QString currentWard;
    QString currentProvinceCode;
    QString currentDistrictCode;
    QString currentWardCode;
    QString currentAddress;
    QString uses;

    QString toJson() const;
};

} // namespace ekyc
