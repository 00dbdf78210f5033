#pragma once

#include "api/models/response/StepOneSession.h"
#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the first OTP confirmation; "path" is required.
struct StepOneConfirmOTPResponseModel : BaseResponseModel
{
    struct Data : StepOneSession
    {
        qint64 id = 0;

        static Data fromJson(const nlohmann::json &map);
        nlohmann::ordered_json toJson() const;
    };

    Data data;

    static StepOneConfirmOTPResponseModel fromJson(const nlohmann::json &map);
    // The envelope, then "data" with the data's map.
    nlohmann::ordered_json toJson() const;
};

} // namespace ekyc
