#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the ID-card front upload: what the backend read on the card.
struct CaptureFrontResponseModel : BaseResponseModel
{
    struct Data
    {
        QString pid;
        QString name;
        QString dob;
        QString doe;
        QString address;
        QString message;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static CaptureFrontResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
