#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of a special-number selection.
struct SelectAccountResponseModel : BaseResponseModel
{
    struct Data
    {
        qint64 id = 0;
        QString accountNumber;
        QString status;
        QString createdDate;
        QString updatedDate;
        QString alCode;

        static Data fromJson(const nlohmann::json &map);
        nlohmann::ordered_json toJson() const;
    };

    Data data;

    static SelectAccountResponseModel fromJson(const nlohmann::json &map);
    // The envelope, then "data" with the data's map.
    nlohmann::ordered_json toJson() const;
};

} // namespace ekyc
