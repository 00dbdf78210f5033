#pragma once

#include "api/models/response/StepOneSession.h"
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace ekyc {

// Answer of register, update-phone and the final-OTP request. Every member is required.
struct StepOneResponseModel
{
    struct Data : StepOneSession
    {

        static Data fromJson(const nlohmann::json &map);
        nlohmann::ordered_json toJson() const;
    };

    QString status;
    QString code;
    QString message;
    Data data;

    static StepOneResponseModel fromJson(const nlohmann::json &map);
    // "status", "code", "message", then "data" with the data's map.
    nlohmann::ordered_json toJson() const;
};

} // namespace ekyc
