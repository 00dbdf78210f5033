#pragma once

#include "api/models/response/BaseResponseModel.h"
#include "api/models/response/LeadAddresses.h"

namespace ekyc {

// Answer of get-lead: the lead record as step 4.1 needs it.
struct LeadInfoResponseModel41 : BaseResponseModel
{
    struct Data : LeadAddresses
    {
        QString isEtb; // a text: readers compare it with "true"
        QString gender;
        bool isUseCurAddress = true;
        QString uses;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static LeadInfoResponseModel41 fromJson(const nlohmann::json &map);
};

} // namespace ekyc
