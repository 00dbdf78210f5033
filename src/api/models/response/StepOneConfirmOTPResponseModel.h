#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the first OTP confirmation; "path" is required.
struct StepOneConfirmOTPResponseModel : BaseResponseModel
{
    struct Data
    {
        qint64 id = 0;
        QString jwt;
        QString sessionToConfirmed;
        QString phoneInput;
        QString phoneDB;
        QString phoneT24;
        QString lastStep;
        QString type;
        bool showData = false;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static StepOneConfirmOTPResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
