#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the liveness video upload; its data is checked but nothing of it is kept.
struct CaptureLivenessResponseModel : BaseResponseModel
{
    struct Data
    {
        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static CaptureLivenessResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
