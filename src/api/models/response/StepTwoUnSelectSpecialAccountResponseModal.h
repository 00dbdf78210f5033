#pragma once

#include "api/models/response/BaseResponseModel.h"

namespace ekyc {

// Answer of the special-number release: the envelope only.
struct StepTwoUnSelectSpecialAccountResponseModal : BaseResponseModel
{
    static StepTwoUnSelectSpecialAccountResponseModal fromJson(const nlohmann::json &map);
};

} // namespace ekyc
