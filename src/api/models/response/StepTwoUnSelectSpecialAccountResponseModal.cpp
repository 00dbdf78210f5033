/*
 * Builds the special-number release answer from JSON by reading only the shared response envelope.
 */
#include "api/models/response/StepTwoUnSelectSpecialAccountResponseModal.h"

namespace ekyc {

StepTwoUnSelectSpecialAccountResponseModal StepTwoUnSelectSpecialAccountResponseModal::fromJson(const nlohmann::json &map)
{
    return {BaseResponseModel::fromJson(map)};
}

} // namespace ekyc
