#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of get-lead: the lead record as step 4.1 needs it.
struct LeadInfoResponseModel41 : BaseResponseModel
{
    struct Data
    {
        QString isEtb; // a text: readers compare it with "true"
        QString gender;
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
        bool isUseCurAddress = true;
        QString uses;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static LeadInfoResponseModel41 fromJson(const nlohmann::json &map);
};

} // namespace ekyc
