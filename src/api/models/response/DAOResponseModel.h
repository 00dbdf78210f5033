#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the referrer lookup; only the referrer's name is used.
struct DAOResponseModel : BaseResponseModel
{
    struct Data
    {
        QString name;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static DAOResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
