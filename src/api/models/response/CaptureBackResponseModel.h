#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the ID-card back upload.
struct CaptureBackResponseModel : BaseResponseModel
{
    struct Data
    {
        QString issueDate;
        QString issueLoc;
        QString type;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static CaptureBackResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
